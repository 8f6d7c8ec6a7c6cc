// The JSON library's parse: strict JSON read like python3's json module
// reads it, then the forgiving extensions, the getters and the depth cap.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "JsonOracle.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "json/JSONTokener.h"

using yahootest::Canonical;

namespace {

std::string ParseCanonical(const std::string& text)
{
    IMString source = Qel::Base::String::FromUtf8(text);
    JSONTokener tokener(source);
    Qel::Base::Object* value = tokener.nextValue();
    std::string out = Canonical(value);
    delete value;
    return out;
}

}  // namespace

TEST(JsonParse, StrictTextsReadAsPythonReadsThem)
{
    const std::vector<std::string> texts = {
        R"({})",
        R"([])",
        R"({"a":"x","b":{"c":1}})",
        R"(["x","y"])",
        R"({"contact":{"id":"alice","presence":{"state":2},"groups":["Friends","Work"]}})",
        R"({"n":-5,"z":0,"big":2147483647,"low":-2147483648})",
        R"({"t":true,"f":false,"nested":[[],[{}],[[1]]]})",
        R"({"s":"quote \" backslash \\ slash \/ tab \t line \n ret \r bs \b ff \f"})",
        R"({"u":"\u0041\u00e9\u4e2d"})",
        "{\"utf8\":\"caf\xc3\xa9 \xe4\xb8\xad\"}",
        R"(  { "spaced" : [ 1 , 2 , 3 ] }  )",
        R"({"a":1,"a":2})",
        R"({"a":null,"b":[null,1]})",
        R"({"sequence":12,"buddyInfo":{"sender":"bob","msg":"hi } there"}})",
    };
    std::vector<std::string> expected = yahootest::PythonCanonical(texts);
    ASSERT_EQ(expected.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_NE(expected[i], "ERROR");
        EXPECT_EQ(ParseCanonical(texts[i]), expected[i]);
    }
}

TEST(JsonParse, ForgivingTexts)
{
    struct Case {
        const char* text;
        const char* canonical;
    } cases[] = {
        {R"(["x",,"y"])", R"(["x",null,"y"])"},
        {R"([1,2,])", R"([1,2])"},
        {R"({'a':'b'})", R"({"a":"b"})"},
        {R"({a:b})", R"({"a":"b"})"},
        {R"({"a"=>1; "b"=2})", R"({"a":1,"b":2})"},
        {R"({"a":"\u0041","b":"\x41","c":"\q"})", R"({"a":"A","b":"A","c":"q"})"},
        {"{\"a\":\"line\nbreak\",\"b\":1}", R"({})"},
        {R"({"a":"\u00G1","b":1})", R"({})"},
        {R"({"a":"x\x4"})", R"({})"},
        {R"({"h":0x1F,"o":010,"s":07,"e":08,"m":-5,"f":1.5,"l":04208526162})",
         R"({"e":0,"f":"1.5","h":31,"l":"04208526162","m":-5,"o":10,"s":7})"},
        {R"({"a":123456789,"b":2147483647,"c":2147483648,"d":12 ,"e":9z,"f":1e3,"g":-0,"h":0})",
         R"({"a":123456789,"b":2147483647,"c":"2147483648","d":12,"e":"9z","f":"1e3","g":0,"h":0})"},
        {R"([99999999 9,987654321x,true ,null ])", R"(["99999999 9","987654321x",true,null])"},
        {R"({"a":TRUE,"b":False,"c":NULL})", R"({"a":true,"b":false})"},
        {R"({"a":tRuE,"b":nulls,"c":FALSe,"d":truth,"e":nul,true:nULl})", R"({"a":true,"b":"nulls","c":false,"d":"truth","e":"nul"})"},
        {"/* lead */{ // line\n\"a\" : 1, # hash\n\"b\":/*x*/2}", R"({"a":1,"b":2})"},
        {R"({"a":1,})", R"({"a":1})"},
        {R"({"a":1 "b":2})", R"({"a":1})"},
        {R"({"a":[1,{"b":)", R"({"a":[1,{}]})"},
        {R"({"a":"x" , "b")", R"({"a":"x"})"},
        {R"([)", R"([null])"},
        {R"({)", R"({})"},
        {R"({"a":[)", R"({"a":[null]})"},
        {"[\"x\"", R"(["x"])"},
        {R"({"k":"v"} trailing {"x":1})", R"({"k":"v"})"},
        {R"({"x":'it"s'})", R"({"x":"it\"s"})"},
        {R"({12:"n"})", R"({"12":"n"})"},
        {R"({"a":}")", R"({})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCanonical(c.text), c.canonical);
    }
}

TEST(JsonParse, NotAnObjectOrArrayGivesAnEmptyContainer)
{
    for (const char* text : {"", "   ", "nonsense", "[1]", "<html>"}) {
        JSONObject object{IMString(text)};
        EXPECT_EQ(object.length(), 0) << text;
    }
    JSONArray array{IMString("{\"a\":1}")};
    EXPECT_EQ(array.length(), 0);
}

TEST(JsonParse, NestingDeeperThanTheCapEndsTheParse)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "[";
    JSONObject object{IMString(("{\"a\":" + deep).c_str())};
    JSONArray* a = object.optJSONArray("a");
    ASSERT_NE(a, nullptr);
    int depth = 1;   // the object itself
    for (Qel::Base::Object* level = a; auto* array = dynamic_cast<JSONArray*>(level); level = array->opt(0)) {
        ++depth;
        if (array->length() == 0) break;
    }
    EXPECT_LE(depth, JSONTokener::kMaxDepth);

    std::string fits = "{\"a\":";
    for (int i = 0; i < JSONTokener::kMaxDepth - 2; ++i) fits += "[";
    fits += "1";
    for (int i = 0; i < JSONTokener::kMaxDepth - 2; ++i) fits += "]";
    fits += ",\"b\":2}";
    JSONObject whole{IMString(fits.c_str())};
    EXPECT_EQ(whole.optInt("b", -7), 2);
}

TEST(JsonParse, ObjectGetters)
{
    JSONObject o{IMString(R"({"s":"text","i":5,"l":3000000000,"b":true,"bs":"TRUE","bf":"false","bx":"yes",
                              "o":{"x":1},"a":[1],"n":null})")};
    IMString s("s"), i("i"), b("b"), bs("bs"), bf("bf"), bx("bx"), o_("o"), a("a"), n("n"), none("none");
    unsigned long r = 7;
    EXPECT_TRUE(o.getString(&s, &r)->Equals(IMString("text"), true));
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(o.getString(&i, &r), nullptr);
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_EQ(o.getString(&n, &r), nullptr);
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_FALSE(o.has(&n));
    EXPECT_EQ(o.getString(nullptr, &r), nullptr);
    EXPECT_EQ(r, 0x80000000u);

    EXPECT_EQ(o.getInt(&i, &r), 5);
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(o.getInt(&s, &r), -1);   // present, not a number
    EXPECT_EQ(r, 0u);
    EXPECT_EQ(o.getInt(&none, &r), -1);
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_EQ(o.optInt(&s, 9), -1);
    EXPECT_EQ(o.optInt(&none, 9), 9);
    EXPECT_EQ(o.optInt("l", 9), -1) << "too large for the handset long: kept as text";

    EXPECT_TRUE(o.getBoolean(&b, &r));
    EXPECT_TRUE(o.getBoolean(&bs, &r));
    EXPECT_FALSE(o.getBoolean(&bf, &r));
    EXPECT_EQ(r, 0u);
    EXPECT_FALSE(o.getBoolean(&bx, &r));
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_TRUE(o.optBoolean(&bx, true));

    EXPECT_NE(o.getJSONObject(&o_, &r), nullptr);
    EXPECT_EQ(o.getJSONObject(&a, &r), nullptr);
    EXPECT_NE(o.optJSONArray(&a), nullptr);
    EXPECT_EQ(o.length(), 10 - 1);
}

TEST(JsonParse, ArrayGetters)
{
    JSONArray a{IMString(R"(["t",true,{"x":1},[2],,5])")};
    ASSERT_EQ(a.length(), 6);
    unsigned long r = 7;
    EXPECT_NE(a.getString(0, &r), nullptr);
    EXPECT_EQ(r, 0u);
    EXPECT_FALSE(a.getBoolean(0, &r)) << "text elements are not booleans";
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_TRUE(a.getBoolean(1, &r));
    EXPECT_EQ(r, 0u);
    EXPECT_NE(a.getJSONObject(2, &r), nullptr);
    EXPECT_NE(a.getJSONArray(3, &r), nullptr);
    EXPECT_EQ(a.getString(4, &r), nullptr);
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_EQ(a.get(6, &r), nullptr);
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_EQ(a.opt(-1), nullptr);
    EXPECT_TRUE(a.optBoolean(9, true));
}

TEST(JsonParse, PutReplacesAndRemoves)
{
    JSONObject o;
    EXPECT_EQ(o.put(nullptr, 1), nullptr);
    o.put(new IMString("a"), 1);
    o.put(new IMString("a"), 2);
    EXPECT_EQ(o.optInt("a"), 2);
    o.put(new IMString("b"), true);
    o.put(new IMString("c"), new IMString("x"));
    IMString c("c");
    o.put(&c, static_cast<Qel::Base::Object*>(nullptr));
    EXPECT_FALSE(o.has("c"));
    IMString d("d");
    o.putOpt(&d, nullptr);   // nothing happens
    EXPECT_EQ(o.length(), 2);

    JSONArray a;
    a.put(1)->put(true)->put(static_cast<Qel::Base::Object*>(nullptr));
    unsigned long r = 7;
    a.put(0, new IMString("first"), &r);
    EXPECT_EQ(r, 0u);
    a.put(8, 3, &r);
    EXPECT_EQ(r, 0x80000000u);
    EXPECT_EQ(Canonical(&a), R"(["first",true,null])");
}

// Short and long arrays alike: parsed and built, elements replaced at the
// ends and here and there between, read back one by one and written whole.
TEST(JsonParse, ArraysOfEveryLengthKeepTheirElements)
{
    for (int size : {0, 1, 4, 5, 119, 120, 121, 239, 240, 241, 1000}) {
        SCOPED_TRACE(size);
        std::vector<std::string> expected;
        std::string text = "[";
        JSONArray built;
        for (int i = 0; i < size; ++i) {
            const bool none = i % 7 == 3;
            expected.push_back(none ? "null" : std::to_string(i));
            text += (i > 0 ? "," : "") + expected.back();
            built.put(none ? nullptr : new IMInteger(i));
        }
        JSONArray parsed{Qel::Base::String::FromUtf8(text + "]")};
        for (int i : {0, 2, 119, 120, 121, 239, 240, size - 1}) {
            if (i < 0 || i >= size) continue;
            expected[i] = "\"s" + std::to_string(i) + "\"";
            for (JSONArray* a : {&parsed, &built}) a->put(i, new IMString(("s" + std::to_string(i)).c_str()), nullptr);
        }
        std::string whole = "[";
        for (size_t i = 0; i < expected.size(); ++i) whole += (i > 0 ? "," : "") + expected[i];
        whole += "]";
        for (JSONArray* a : {&parsed, &built}) {
            ASSERT_EQ(a->length(), size);
            for (int i = 0; i < size; ++i) EXPECT_EQ(Canonical(a->opt(i)), expected[i]) << i;
            EXPECT_EQ(Canonical(a), whole);
            unsigned long r = 0;
            EXPECT_EQ(a->get(size, &r), nullptr);
            EXPECT_EQ(r, 0x80000000u);
            a->put(size, 1, &r);
            EXPECT_EQ(r, 0x80000000u);
            EXPECT_EQ(a->length(), size);
        }
    }
}

// Short and long objects alike (a long one is looked up through an index):
// members put, replaced and removed in turn, each step compared with a plain
// map of what the object must hold, and its keys walked once each.
TEST(JsonParse, ObjectsOfEverySizeKeepTheirMembers)
{
    for (int size : {1, 5, 8, 9, 10, 40}) {
        SCOPED_TRACE(size);
        JSONObject o;
        std::map<std::string, int> expected;
        auto check = [&] {
            ASSERT_EQ(o.length(), static_cast<int>(expected.size()));
            for (const auto& [key, value] : expected) EXPECT_EQ(o.optInt(key.c_str(), -1), value) << key;
            EXPECT_FALSE(o.has("absent"));
            std::map<std::string, int> walked;
            std::unique_ptr<IMHashMapEnumerator> keys(o.keys());
            while (keys->moveToNextElement()) ++walked[keys->getCurrentKey()->ToUtf8()];
            EXPECT_EQ(walked.size(), expected.size());
            for (const auto& [key, count] : walked) EXPECT_TRUE(expected.count(key) == 1 && count == 1) << key;
        };
        for (int i = 0; i < size; ++i) {
            const std::string key = "member" + std::to_string(i);
            o.put(new IMString(key.c_str()), i);
            expected[key] = i;
        }
        check();
        for (int i = 0; i < size; i += 3) {
            const std::string key = "member" + std::to_string(i);
            o.put(new IMString(key.c_str()), 100 + i);   // replaced: the count stays
            expected[key] = 100 + i;
        }
        check();
        for (int i = 1; i < size; i += 2) {
            const std::string key = "member" + std::to_string(i);
            IMString k(key.c_str());
            delete o.remove(&k);
            expected.erase(key);
        }
        check();
        o.put(new IMString("member1"), 7);   // a removed key comes back
        expected["member1"] = 7;
        check();
    }
    // A parsed long object with a repeated key keeps the last value, as python does.
    std::string text = "{";
    for (int i = 0; i < 12; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k3\":33}";
    JSONObject parsed(IMString(Qel::Base::String::FromUtf8(text)));
    EXPECT_EQ(parsed.length(), 12);
    EXPECT_EQ(parsed.optInt("k3"), 33);
    EXPECT_EQ(parsed.optInt("k11"), 11);
    EXPECT_EQ(Canonical(&parsed), yahootest::PythonCanonical({text})[0]);
}

namespace {

// A parsed value with every object's members in the order the object walks
// them: key=value, objects in braces, arrays in brackets, texts in quotes.
std::string InOrder(Qel::Base::Object* value)
{
    if (auto* object = dynamic_cast<JSONObject*>(value)) {
        std::string out = "{";
        std::unique_ptr<IMHashMapEnumerator> keys(object->keys());
        while (keys->moveToNextElement()) {
            IMString* key = keys->getCurrentKey();
            if (out.size() > 1) out += ",";
            out += key->ToUtf8() + "=" + InOrder(object->opt(key));
        }
        return out + "}";
    }
    if (auto* array = dynamic_cast<JSONArray*>(value)) {
        std::string out = "[";
        for (int i = 0; i < array->length(); ++i) out += (i ? "," : "") + InOrder(array->opt(i));
        return out + "]";
    }
    if (auto* text = dynamic_cast<IMString*>(value)) return "'" + text->ToUtf8() + "'";
    return Canonical(value);
}

std::string Members(const std::string& prefix, int from, int to)
{
    std::string out;
    for (int i = from; i < to; ++i) out += (out.empty() ? "\"" : ",\"") + prefix + std::to_string(i) + "\":" + std::to_string(i);
    return out;
}

std::string MembersInOrder(const std::string& prefix, int from, int to)
{
    std::string out;
    for (int i = from; i < to; ++i) out += (out.empty() ? "" : ",") + prefix + std::to_string(i) + "=" + std::to_string(i);
    return out;
}

}  // namespace

// Objects parsed inside objects, small and past the size that takes an index:
// each keeps its own members in the order they came, a repeated key keeps its
// first place and its last value, and members without a usable key or value
// are left out.
TEST(JsonParse, ParsedObjectsKeepTheirOwnMembersInOrder)
{
    struct Case {
        std::string text;
        std::string members;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"c":2,"d":{"e":3}},"f":4})", "{a=1,b={c=2,d={e=3}},f=4}"},
        {R"({"a":1,"b":2,"a":3})", "{a=3,b=2}"},
        {"{" + Members("k", 0, 10) + ",\"k0\":10,\"k10\":10}", "{k0=10," + MembersInOrder("k", 1, 10) + ",k10=10}"},
        {"{" + Members("k", 0, 8) + ",\"k3\":30,\"k8\":8}", "{" + MembersInOrder("k", 0, 3) + ",k3=30," + MembersInOrder("k", 4, 9) + "}"},
        {"{\"x\":{" + Members("k", 0, 12) + "},\"y\":{\"z\":[{" + Members("m", 0, 3) + "},{}]}}",
         "{x={" + MembersInOrder("k", 0, 12) + "},y={z=[{" + MembersInOrder("m", 0, 3) + "},{}]}}"},
        {"{" + Members("k", 0, 9) + ",\"in\":{\"a\":{" + Members("n", 0, 9) + "}}," + Members("j", 0, 2) + "}",
         "{" + MembersInOrder("k", 0, 9) + ",in={a={" + MembersInOrder("n", 0, 9) + "}}," + MembersInOrder("j", 0, 2) + "}"},
        {R"({5:"n",true:"t",null:"x",{"a":1}:"o",[1]:"l","":"e",'q':"s"})", "{5='n',true='t',='e',q='s'}"},
        {R"({"a":null,"b":1,"c":{"d":null}})", "{b=1,c={}}"},
        {R"({"a":1,"b":{"c":2,"d":"open)", "{a=1,b={c=2}}"},
        {R"({"a":1,"b" 2,"c":3})", "{a=1}"},
        {R"({"a":{"b":1,"b":{"c":1,"c":2}},"a":{"d":4}})", "{a={d=4}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JSONObject parsed(IMString(Qel::Base::String::FromUtf8(c.text)));
        EXPECT_EQ(InOrder(&parsed), c.members);
    }
}

// A parsed object takes members put after its parse, gives up removed ones
// and takes them again many times over; a key its keys() lent can be passed
// back to put and opt while the object keeps its members, and two walks of
// the keys at once see the same keys.
TEST(JsonParse, ParsedObjectsTakePutsAndLentKeysComeBack)
{
    JSONObject o(IMString(Qel::Base::String::FromUtf8(R"({"a":1,"a long key of its own":2,"c":{"d":"text past seven"}})")));
    std::map<std::string, int> expected = {{"a", 1}, {"a long key of its own", 2}};
    for (int round = 0; round < 200; ++round) {
        const std::string key = "added member " + std::to_string(round % 12);
        o.put(new IMString(key.c_str()), round);
        expected[key] = round;
        if (round % 3 == 0) {
            IMString gone(("added member " + std::to_string((round + 5) % 12)).c_str());
            delete o.remove(&gone);
            expected.erase(gone.ToUtf8());
        }
    }
    ASSERT_EQ(o.length(), static_cast<int>(expected.size()) + 1);
    for (const auto& [key, value] : expected) EXPECT_EQ(o.optInt(key.c_str(), -1), value) << key;
    ASSERT_NE(o.optJSONObject("c"), nullptr);
    EXPECT_EQ(o.optJSONObject("c")->optString("d")->ToUtf8(), "text past seven");

    std::unique_ptr<IMHashMapEnumerator> first(o.keys());
    std::unique_ptr<IMHashMapEnumerator> second(o.keys());
    std::vector<std::string> walked;
    while (first->moveToNextElement()) {
        IMString* key = first->getCurrentKey();
        ASSERT_TRUE(second->moveToNextElement());
        EXPECT_EQ(second->getCurrentKey()->ToUtf8(), key->ToUtf8());
        if (key->ToUtf8() == "c") continue;
        o.put(key, 1000 + static_cast<int>(walked.size()));   // the lent key is not taken
        EXPECT_EQ(o.optInt(key, -1), 1000 + static_cast<int>(walked.size()));
        walked.push_back(key->ToUtf8());
    }
    EXPECT_FALSE(second->moveToNextElement());
    EXPECT_EQ(walked.size(), expected.size());
    EXPECT_EQ(walked.front(), "a");
    EXPECT_EQ(walked[1], "a long key of its own");
}

// Objects and arrays parsed inside others, of every size up to past the
// size that takes an index, take puts and replacements after the parse and
// keep what they held.
TEST(JsonParse, NestedValuesTakePutsAfterTheParse)
{
    for (int size : {0, 1, 2, 8, 9, 12}) {
        SCOPED_TRACE(size);
        const std::string text = "{\"o\":{" + Members("k", 0, size) + "},\"l\":[" +
                                 [&] {
                                     std::string out;
                                     for (int i = 0; i < size; ++i) out += (i ? "," : "") + std::to_string(i);
                                     return out;
                                 }() +
                                 "]}";
        for (bool asValue : {false, true}) {
            JSONTokener tokener(Qel::Base::String::FromUtf8(asValue ? "[" + text + "]" : text));
            std::unique_ptr<Qel::Base::Object> value(tokener.nextValue());
            JSONObject* outer = asValue ? dynamic_cast<JSONArray*>(value.get())->optJSONObject(0)
                                        : dynamic_cast<JSONObject*>(value.get());
            ASSERT_NE(outer, nullptr);
            JSONObject* o = outer->optJSONObject("o");
            JSONArray* l = outer->optJSONArray("l");
            ASSERT_TRUE(o != nullptr && l != nullptr);
            for (int i = size; i < size + 20; ++i) {
                o->put(new IMString(("k" + std::to_string(i)).c_str()), i);
                l->put(i);
            }
            o->put(new IMString("k0"), 100);   // replaced: the count stays
            l->put(0, new IMString("replaced"), nullptr);
            ASSERT_EQ(o->length(), size + 20);
            ASSERT_EQ(l->length(), size + 20);
            EXPECT_EQ(o->optInt("k0", -1), 100);
            EXPECT_EQ(l->optString(0)->ToUtf8(), "replaced");
            for (int i = 1; i < size + 20; ++i) {
                EXPECT_EQ(o->optInt(("k" + std::to_string(i)).c_str(), -1), i);
                EXPECT_EQ(dynamic_cast<IMInteger*>(l->opt(i))->ToInt(), i);
            }
        }
    }
}
