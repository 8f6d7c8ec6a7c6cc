// Serializing and parsing a list of 10,000 records of 20 fields in the
// engine's binary object format and as protocol buffers; the engine's hash
// table against std::unordered_map; appending to the engine's list against
// std::vector.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "JexBenchCheckedRecords.pb.h"
#include "JexBenchRecords.pb.h"
#include "JexCollectionUtils.h"
#include "JexHashTable.h"
#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexString.h"
#include "TakingTurns.h"

namespace {
constexpr int kRecords = 10000;
constexpr int kFields = 20;

// Field i of record r: 8 ints, 6 strings, 4 longs, 2 booleans.
enum class Kind { Int, String, Long, Bool };
Kind kindOf(int field) {
  if (field < 8) return Kind::Int;
  if (field < 14) return Kind::String;
  if (field < 18) return Kind::Long;
  return Kind::Bool;
}
int32_t keyOf(int field) { return 0x107000 + field; }
std::u16string textOf(int record, int field) {
  std::string s = "value-" + std::to_string(record) + "-" + std::to_string(field) + "@example.invalid";
  return std::u16string(s.begin(), s.end());
}

JexObjectList engineRecords() {
  JexObjectList list(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    JexIntArrayMap record(kFields);
    for (int f = 0; f < kFields; ++f) {
      switch (kindOf(f)) {
        case Kind::Int: record.putInt(keyOf(f), r * 31 + f); break;
        case Kind::String: record.put(keyOf(f), JexString(textOf(r, f).c_str())); break;
        case Kind::Long: record.putLong(keyOf(f), 1300000000000LL + r * 1000 + f); break;
        case Kind::Bool: record.putBoolean(keyOf(f), (r + f) % 2 == 0); break;
      }
    }
    list.add(record);
  }
  return list;
}

jexbench::RecordList protoRecords() {
  jexbench::RecordList list;
  for (int r = 0; r < kRecords; ++r) {
    jexbench::Record* record = list.add_records();
    for (int f = 0; f < kFields; ++f) {
      jexbench::Field* field = record->add_fields();
      field->set_key(keyOf(f));
      switch (kindOf(f)) {
        case Kind::Int: field->set_int_value(r * 31 + f); break;
        case Kind::String: {
          std::u16string t = textOf(r, f);
          field->set_string_value(std::string(t.begin(), t.end()));
          break;
        }
        case Kind::Long: field->set_long_value(1300000000000LL + r * 1000 + f); break;
        case Kind::Bool: field->set_bool_value((r + f) % 2 == 0); break;
      }
    }
  }
  return list;
}

// Field f of a flat record, set as protoRecords sets it.
template <typename Record>
void setFlatField(Record* record, int r, int f) {
  const google::protobuf::Reflection* reflection = record->GetReflection();
  const google::protobuf::FieldDescriptor* field = record->GetDescriptor()->field(f);
  switch (kindOf(f)) {
    case Kind::Int: reflection->SetInt32(record, field, r * 31 + f); break;
    case Kind::String: {
      std::u16string t = textOf(r, f);
      reflection->SetString(record, field, std::string(t.begin(), t.end()));
      break;
    }
    case Kind::Long: reflection->SetInt64(record, field, 1300000000000LL + r * 1000 + f); break;
    case Kind::Bool: reflection->SetBool(record, field, (r + f) % 2 == 0); break;
  }
}

template <typename List = jexbench::FlatRecordList>
List flatRecords() {
  List list;
  for (int r = 0; r < kRecords; ++r) {
    auto* record = list.add_records();
    for (int f = 0; f < kFields; ++f) setFlatField(record, r, f);
  }
  return list;
}

// The records written in the engine's format into a fresh stream.
class EngineRecordsSerialize {
 public:
  EngineRecordsSerialize() : m_list(engineRecords()) {}
  uint32_t bytes() const { return m_bytes; }
  // False when the writer failed or wrote another length than before.
  bool run() {
    JexDynamicBufferOutputStream out(1 << 20);
    const JexResult result = m_list.serializeAll(&out);
    benchmark::DoNotOptimize(out.getBuffer());
    if (JexFailed(result) || (m_bytes != 0 && out.getCount() != m_bytes)) return false;
    m_bytes = out.getCount();
    return true;
  }

 private:
  JexObjectList m_list;
  uint32_t m_bytes = 0;
};

void BM_EngineSerializeRecords(benchmark::State& state) {
  EngineRecordsSerialize serialize;
  for (auto _ : state)
    if (!serialize.run()) state.SkipWithError("serialize failed");
  state.counters["bytes"] = serialize.bytes();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * serialize.bytes());
}
BENCHMARK(BM_EngineSerializeRecords)->Unit(benchmark::kMillisecond);

// The records in the engine's format, read back whole from their bytes.
class EngineRecordsParse {
 public:
  EngineRecordsParse() : m_out(1 << 20) { engineRecords().serializeAll(&m_out); }
  uint32_t bytes() const { return m_out.getCount(); }
  // False when the bytes did not parse.
  bool run() {
    JexMemoryBufferInputStream in(m_out.getBuffer(), m_out.getCount());
    JexResult result = JEX_S_OK;
    JexObject back = JexObject::createFromStream(&in, &result);
    benchmark::DoNotOptimize(back.getData());
    return !JexFailed(result);
  }

 private:
  JexDynamicBufferOutputStream m_out;
};

void BM_EngineParseRecords(benchmark::State& state) {
  EngineRecordsParse parse;
  for (auto _ : state)
    if (!parse.run()) state.SkipWithError("parse failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * parse.bytes());
}
BENCHMARK(BM_EngineParseRecords)->Unit(benchmark::kMillisecond);

// A protobuf list written into a fresh string.
template <typename List>
class ProtobufSerialize {
 public:
  explicit ProtobufSerialize(List list) : m_list(std::move(list)) {}
  size_t bytes() const { return m_bytes; }
  // False when the list did not serialize or gave another length than before.
  bool run() {
    std::string out;
    const bool written = m_list.SerializeToString(&out);
    benchmark::DoNotOptimize(out.data());
    if (!written || (m_bytes != 0 && out.size() != m_bytes)) return false;
    m_bytes = out.size();
    return true;
  }

 private:
  List m_list;
  size_t m_bytes = 0;
};

// Writing and reading a protobuf list, with the label of its form.
template <typename List>
void protobufSerialize(benchmark::State& state, List list, const char* label) {
  state.SetLabel(label);
  ProtobufSerialize<List> serialize(std::move(list));
  for (auto _ : state)
    if (!serialize.run()) state.SkipWithError("serialize failed");
  state.counters["bytes"] = static_cast<double>(serialize.bytes());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * serialize.bytes()));
}

// A protobuf list read back from its bytes into a fresh message.
template <typename List>
class ProtobufParse {
 public:
  explicit ProtobufParse(const List& list) { list.SerializeToString(&m_wire); }
  size_t bytes() const { return m_wire.size(); }
  // False when the bytes did not parse.
  bool run() {
    List back;
    const bool parsed = back.ParseFromString(m_wire);
    benchmark::DoNotOptimize(back.records_size());
    return parsed;
  }

 private:
  std::string m_wire;
};

template <typename List>
void protobufParse(benchmark::State& state, const List& list, const char* label) {
  state.SetLabel(label);
  ProtobufParse<List> parse(list);
  for (auto _ : state)
    if (!parse.run()) state.SkipWithError("parse failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * parse.bytes()));
}

// The first protobuf anchor: every field a sub-message of key and value.
void BM_ProtobufSerializeRecords(benchmark::State& state) {
  protobufSerialize(state, protoRecords(), "a sub-message per field");
}
BENCHMARK(BM_ProtobufSerializeRecords)->Unit(benchmark::kMillisecond);

void BM_ProtobufParseRecords(benchmark::State& state) { protobufParse(state, protoRecords(), "a sub-message per field"); }
BENCHMARK(BM_ProtobufParseRecords)->Unit(benchmark::kMillisecond);

// One flat message per record, its texts copied as they are (proto2 does
// not check them in a release build).
void BM_ProtobufFlatSerializeRecords(benchmark::State& state) {
  protobufSerialize(state, flatRecords(), "flat message");
}
BENCHMARK(BM_ProtobufFlatSerializeRecords)->Unit(benchmark::kMillisecond);

void BM_ProtobufFlatParseRecords(benchmark::State& state) { protobufParse(state, flatRecords(), "flat message"); }
BENCHMARK(BM_ProtobufFlatParseRecords)->Unit(benchmark::kMillisecond);

// The anchor of the goal: the same flat messages with their texts checked
// as UTF-8 when written and when read, as the engine checks its own.
void BM_ProtobufCheckedSerializeRecords(benchmark::State& state) {
  protobufSerialize(state, flatRecords<jexbench::CheckedFlatRecordList>(), "flat message, texts checked");
}
BENCHMARK(BM_ProtobufCheckedSerializeRecords)->Unit(benchmark::kMillisecond);

void BM_ProtobufCheckedParseRecords(benchmark::State& state) {
  protobufParse(state, flatRecords<jexbench::CheckedFlatRecordList>(), "flat message, texts checked");
}
BENCHMARK(BM_ProtobufCheckedParseRecords)->Unit(benchmark::kMillisecond);

// The engine's serialization and the checked protobuf serialization taking
// turns in one thread, one serialization a turn each.
void BM_SerializeRecordsTakingTurns(benchmark::State& state) {
  EngineRecordsSerialize engine;
  ProtobufSerialize<jexbench::CheckedFlatRecordList> protobuf(flatRecords<jexbench::CheckedFlatRecordList>());
  qelbench::TakingTurns(state, 1, [&] { return engine.run(); }, [&] { return protobuf.run(); });
}
BENCHMARK(BM_SerializeRecordsTakingTurns)->Unit(benchmark::kMillisecond);

// The engine's parse and the checked protobuf parse taking turns in one
// thread, one parse a turn each.
void BM_ParseRecordsTakingTurns(benchmark::State& state) {
  EngineRecordsParse engine;
  ProtobufParse<jexbench::CheckedFlatRecordList> protobuf(flatRecords<jexbench::CheckedFlatRecordList>());
  qelbench::TakingTurns(state, 1, [&] { return engine.run(); }, [&] { return protobuf.run(); });
}
BENCHMARK(BM_ParseRecordsTakingTurns)->Unit(benchmark::kMillisecond);

// N appends of one shared value to a fresh list, and the same handles
// pushed into a fresh std::vector.
void BM_JexObjectListAdd(benchmark::State& state) {
  const JexInteger value(7);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    JexObjectList list;
    for (int i = 0; i < n; ++i) list.add(value);
    benchmark::DoNotOptimize(list.getSize());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_JexObjectListAdd)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_StdVectorPushBack(benchmark::State& state) {
  const JexInteger value(7);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<JexObject> list;
    for (int i = 0; i < n; ++i) list.push_back(value);
    benchmark::DoNotOptimize(list.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_StdVectorPushBack)->Arg(1000)->Arg(10000)->Arg(100000);

std::vector<int32_t> keys(int n) {
  std::vector<int32_t> out;
  uint32_t seed = 99;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    out.push_back(static_cast<int32_t>(seed >> 1));
  }
  return out;
}

void BM_JexHashTableInsertLookup(benchmark::State& state) {
  std::vector<int32_t> k = keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    JexHashTable<int32_t, int32_t> table(JexSimpleHashCodeFunction, JexSimpleComparatorFunction);
    for (size_t i = 0; i < k.size(); ++i) table.put(k[i], static_cast<int32_t>(i));
    int64_t sum = 0;
    for (int32_t key : k) sum += table.get(key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_JexHashTableInsertLookup)->Arg(100)->Arg(10000)->Arg(100000);

void BM_StdUnorderedMapInsertLookup(benchmark::State& state) {
  std::vector<int32_t> k = keys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<int32_t, int32_t> table;
    for (size_t i = 0; i < k.size(); ++i) table[k[i]] = static_cast<int32_t>(i);
    int64_t sum = 0;
    for (int32_t key : k) sum += table.find(key)->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StdUnorderedMapInsertLookup)->Arg(100)->Arg(10000)->Arg(100000);

void BM_JexHashTableStringKeys(benchmark::State& state) {
  std::vector<std::u16string> k;
  for (int i = 0; i < 10000; ++i) {
    std::string s = "section." + std::to_string(i);
    k.emplace_back(s.begin(), s.end());
  }
  for (auto _ : state) {
    JexHashTable<const char16_t*, int32_t> table(JexwcharHashCodeFunction, JexwcharComparatorFunction);
    for (size_t i = 0; i < k.size(); ++i) table.put(k[i].c_str(), static_cast<int32_t>(i));
    int64_t sum = 0;
    for (const auto& key : k) sum += table.get(key.c_str());
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JexHashTableStringKeys);

void BM_StdUnorderedMapStringKeys(benchmark::State& state) {
  std::vector<std::u16string> k;
  for (int i = 0; i < 10000; ++i) {
    std::string s = "section." + std::to_string(i);
    k.emplace_back(s.begin(), s.end());
  }
  for (auto _ : state) {
    std::unordered_map<std::u16string, int32_t> table;
    for (size_t i = 0; i < k.size(); ++i) table[k[i]] = static_cast<int32_t>(i);
    int64_t sum = 0;
    for (const auto& key : k) sum += table.find(key)->second;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_StdUnorderedMapStringKeys);
}  // namespace
