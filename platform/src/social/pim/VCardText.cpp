/*
 * Writes a contact as vCard 3.0 text and reads vCard text back into contacts. On the way out
 * ContactToVCard escapes text values and AppendLine folds the lines. On the way in ParseVCards
 * goes the other way: UnfoldLines joins folded lines, ParseLine splits off name and parameters,
 * and ApplyLine unescapes the value and stores it. Card text stored on import passes through
 * Bounded, which cuts it to the field's limit. Both directions share property names and type
 * words, so a change on one side needs its match on the other.
 */
#include "social/pim/VCardText.h"

#include <cctype>
#include <cstdio>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Media/Image.h"
#include "social/pim/ContactThumbnail.h"
#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

namespace {

// Limit for one line after unfolding, embedded picture included; past it UnfoldLines fails and the
// whole import with it.
constexpr std::size_t kMaxLine = 256 * 1024;

std::string Utf8(const Base::String& text) { return text.ToUtf8(); }

// Escapes a text value (RFC 2426 4.): backslash, comma, semicolon, newline.
std::string Escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        // These have a meaning of their own inside a value, so a;b is written as a\;b and
        // SplitValue keeps it in one part.
        if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            // Carriage returns vanish, so a CR LF pair comes out as one \n escape and no raw line
            // break can end the content line early.
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Taking both characters at once keeps an escaped backslash followed by n from turning
        // into a line break. A lone backslash at the end stays as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Splits at unescaped separators.
std::vector<std::string> SplitValue(const std::string& value, char separator) {
    // Starting with one part means the result is never empty, so callers may read element 0 even
    // for an empty value.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The escape pair is copied whole and undone only after the split: a\;b;c gives a;b
            // and c. Unescaping first would turn the inner semicolon into a separator.
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == separator) {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    for (std::string& part : parts) part = Unescape(part);
    return parts;
}

// Folds a content line at 75 octets without splitting a UTF-8 sequence.
void AppendLine(std::string& out, const std::string& line) {
    std::size_t start = 0;
    bool first = true;
    while (start < line.size()) {
        std::size_t room = first ? 75 : 74;
        // The cut moves back while the byte after it is a UTF-8 continuation byte (10xxxxxx).
        // Stopping at start + 1 keeps at least one byte in each piece, so the loop ends even on
        // malformed text. A two-byte letter at offsets 74 and 75 moves the first cut from 75 to
        // 74.
        std::size_t end = std::min(line.size(), start + room);
        while (end < line.size() && end > start + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        if (!first) out += ' ';
        out.append(line, start, end - start);
        out += "\r\n";
        start = end;
        first = false;
    }
    if (line.empty()) out += "\r\n";
}

std::string DateText(const Base::DateTime& date) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

bool ParseDate(const std::string& text, Base::DateTime& date) {
    int y = 0, m = 0, d = 0;
    // Tries 1990-05-17 first and then 19900517; the first pattern stops at the absent dash after
    // reading 1990. Text after the day is ignored, so a date with a time also passes.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 && std::sscanf(text.c_str(), "%4d%2d%2d", &y, &m, &d) != 3) {
        return false;
    }
    return date.SetValue(y, m, d) == E_SUCCESS;
}

std::string Text(const Contact& contact, ContactPropertyId id) {
    Base::String value;
    contact.GetValue(id, value);
    return Utf8(value);
}

// ApplyLine looks for these same words, so the listed types survive a round trip; a type without a
// case goes out as VOICE and comes back as PHONENUMBER_TYPE_OTHER.
const char* PhoneTypes(PhoneNumberType type) {
    switch (type) {
    case PHONENUMBER_TYPE_HOME: return "HOME,VOICE";
    case PHONENUMBER_TYPE_WORK: return "WORK,VOICE";
    case PHONENUMBER_TYPE_MOBILE: return "CELL";
    case PHONENUMBER_TYPE_HOME_FAX: return "HOME,FAX";
    case PHONENUMBER_TYPE_WORK_FAX: return "WORK,FAX";
    case PHONENUMBER_TYPE_PAGER: return "PAGER";
    default: return "VOICE";
    }
}

struct ImName {
    // Address of the service constant, read only when the table is used, so filling the table does
    // not depend on the constant being initialised first.
    const wchar_t* const* service;
    const char* property;
};
const ImName kImNames[] = {{&IM_AIM, "X-AIM"},       {&IM_GTALK, "X-GOOGLE-TALK"}, {&IM_YAHOO, "X-YAHOO"},
                           {&IM_SKYPE, "X-SKYPE"},   {&IM_QQ, "X-QQ"},             {&IM_MSN, "X-MSN"},
                           {&IM_JABBER, "X-JABBER"}, {&IM_ICQ, "X-ICQ"}};

}  // namespace

std::string WithoutControls(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Works byte by byte; UTF-8 lead and continuation bytes are 0x80 or above and pass. The
        // cast is needed because a signed char would make them negative and drop them.
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\t' || c == '\n') {
            out += c;
        }
    }
    return out;
}

namespace {

// Control characters other than tab and line feed are dropped on the way in.
Base::String Bounded(const std::string& utf8, int max) {
    // Stripping comes before measuring, so dropped characters do not use up the limit.
    Base::String text = Base::String::FromUtf8(WithoutControls(utf8));
    if (text.GetLength() > max) {
        Base::String cut;
        text.SubString(0, max, cut);
        return cut;
    }
    return text;
}

// One parsed content line: upper-case name, parameters (upper-case type
// words gathered in `types`), value.
struct Line {
    std::string name;
    std::vector<std::string> types;
    std::string encoding;
    std::string value;
    std::string service;   // X-SERVICE parameter
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ParseLine(const std::string& raw, Line& line) {
    std::size_t colon = std::string::npos;
    bool quoted = false;
    // Finds the first colon outside quotes, since a quoted parameter may hold one:
    // X-IM;X-SERVICE="a:b":bob has the value bob.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"') quoted = !quoted;
        if (raw[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    line.value = raw.substr(colon + 1);
    std::vector<std::string> head;
    std::string current;
    quoted = false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (raw[i] == '"') quoted = !quoted;
        if (raw[i] == ';' && !quoted) {
            head.push_back(current);
            current.clear();
        } else {
            current += raw[i];
        }
    }
    head.push_back(current);
    std::string name = Upper(head[0]);
    std::size_t dot = name.rfind('.');
    line.name = dot == std::string::npos ? name : name.substr(dot + 1);
    for (std::size_t i = 1; i < head.size(); ++i) {
        std::string param = head[i];
        std::size_t eq = param.find('=');
        // A parameter without an equals sign counts as a type word, so TEL;HOME;CELL reads like
        // TEL;TYPE=HOME,CELL.
        std::string key = Upper(eq == std::string::npos ? "TYPE" : param.substr(0, eq));
        std::string values = eq == std::string::npos ? param : param.substr(eq + 1);
        if (!values.empty() && values.front() == '"' && values.back() == '"' && values.size() >= 2) {
            values = values.substr(1, values.size() - 2);
        }
        if (key == "TYPE") {
            std::size_t start = 0;
            // HOME,VOICE gives start 0, then 5, then 11, which is past the length of 10 and ends
            // the loop. Running up to and including the length gives an empty list one empty word,
            // which matches no type.
            while (start <= values.size()) {
                std::size_t comma = values.find(',', start);
                if (comma == std::string::npos) comma = values.size();
                line.types.push_back(Upper(values.substr(start, comma - start)));
                start = comma + 1;
            }
        } else if (key == "ENCODING") {
            line.encoding = Upper(values);
        } else if (key == "X-SERVICE") {
            line.service = values;
        }
    }
    return true;
}

bool Has(const Line& line, const char* type) {
    for (const std::string& t : line.types) {
        if (t == type) return true;
    }
    return false;
}

// Expects a line from ParseLine, with name and types already in upper case, since the comparisons
// are exact. A name that no branch knows falls through to the messenger lookup and has no effect
// there.
void ApplyLine(const Line& line, Contact& contact) {
    const std::string& v = line.value;
    if (line.name == "N") {
        std::vector<std::string> parts = SplitValue(v, ';');
        // A short value is padded with empty parts, so Doe;John still has a middle name to read.
        parts.resize(5);
        contact.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, Bounded(parts[0], MAX_CONTACT_NAME_LENGTH));
        contact.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, Bounded(parts[1], MAX_CONTACT_NAME_LENGTH));
        contact.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, Bounded(parts[2], MAX_CONTACT_NAME_LENGTH));
    } else if (line.name == "FN") {
        contact.SetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, Bounded(Unescape(v), MAX_CONTACT_NAME_LENGTH));
    } else if (line.name == "NICKNAME") {
        // Only the first entry is kept. The writer escapes commas, so a nickname containing one
        // comes back whole.
        contact.SetValue(CONTACT_PROPERTY_ID_NICK_NAME, Bounded(SplitValue(v, ',')[0], MAX_CONTACT_NAME_LENGTH));
    } else if (line.name == "TITLE") {
        contact.SetValue(CONTACT_PROPERTY_ID_JOB_TITLE, Bounded(Unescape(v), MAX_CONTACT_NAME_LENGTH));
    } else if (line.name == "ORG") {
        contact.SetValue(CONTACT_PROPERTY_ID_COMPANY, Bounded(SplitValue(v, ';')[0], MAX_CONTACT_NAME_LENGTH));
    } else if (line.name == "NOTE") {
        contact.SetValue(CONTACT_PROPERTY_ID_NOTE, Bounded(Unescape(v), MAX_NOTE_LENGTH));
    } else if (line.name == "BDAY" || line.name == "X-ANNIVERSARY" || line.name == "ANNIVERSARY") {
        Base::DateTime date;
        if (ParseDate(v, date)) {
            contact.SetValue(line.name == "BDAY" ? CONTACT_PROPERTY_ID_BIRTHDAY : CONTACT_PROPERTY_ID_ANNIVERSARY, date);
        }
    } else if (line.name == "TEL") {
        PhoneNumberType type = PHONENUMBER_TYPE_OTHER;
        // Order matters because a line may carry several words. FAX comes first, as HOME,FAX would
        // otherwise end up as a home phone; CELL comes before HOME, so HOME,CELL is a mobile
        // number. A FAX without HOME counts as a work fax.
        if (Has(line, "FAX")) {
            type = Has(line, "HOME") ? PHONENUMBER_TYPE_HOME_FAX : PHONENUMBER_TYPE_WORK_FAX;
        } else if (Has(line, "PAGER")) {
            type = PHONENUMBER_TYPE_PAGER;
        } else if (Has(line, "CELL")) {
            type = PHONENUMBER_TYPE_MOBILE;
        } else if (Has(line, "HOME")) {
            type = PHONENUMBER_TYPE_HOME;
        } else if (Has(line, "WORK")) {
            type = PHONENUMBER_TYPE_WORK;
        }
        // Controls go first, so that one in front of tel: cannot hide the prefix and the empty
        // test sees the text to be stored. The loop removes repeated prefixes: tel:tel:5 becomes
        // 5.
        std::string number = WithoutControls(Unescape(v));
        while (number.compare(0, 4, "tel:") == 0) number = number.substr(4);
        if (!number.empty()) contact.AddPhoneNumber(PhoneNumber(type, Bounded(number, MAX_PHONE_NUMBER_LENGTH)));
    } else if (line.name == "EMAIL") {
        EmailType type = Has(line, "HOME") ? EMAIL_TYPE_PERSONAL : Has(line, "WORK") ? EMAIL_TYPE_WORK : EMAIL_TYPE_OTHER;
        if (!v.empty()) contact.AddEmail(Email(type, Bounded(Unescape(v), MAX_EMAIL_LENGTH)));
    } else if (line.name == "URL") {
        UrlType type = Has(line, "HOME") ? URL_TYPE_PERSONAL : Has(line, "WORK") ? URL_TYPE_WORK : URL_TYPE_OTHER;
        if (!v.empty()) contact.AddUrl(Url(type, Bounded(Unescape(v), MAX_URL_LENGTH)));
    } else if (line.name == "ADR") {
        std::vector<std::string> parts = SplitValue(v, ';');
        parts.resize(7);
        Address address;
        address.SetType(Has(line, "HOME") ? ADDRESS_TYPE_HOME : Has(line, "WORK") ? ADDRESS_TYPE_WORK : ADDRESS_TYPE_POSTAL);
        for (int i = 0; i < 7; ++i) address.SetPart(i, Bounded(parts[static_cast<std::size_t>(i)], MAX_ADDRESS_PART_LENGTH));
        contact.AddAddress(address);
    } else if (line.name == "PHOTO" && (line.encoding == "B" || line.encoding == "BASE64")) {
        std::string bytes;
        // The length is tested before decoding, so an oversized picture costs no decoding work.
        // Base64 turns 3 bytes into 4 characters, and the extra 4 leave room for a last padded
        // group: a limit of 3000 bytes would allow 4004 characters.
        if (v.size() <= MAX_THUMBNAIL_FILE_SIZE * 4 / 3 + 4 &&
            Base::Utility::Base64::Decode(Base::String(v.c_str()), bytes) == E_SUCCESS && !bytes.empty() &&
            MakeThumbnail(bytes) == E_SUCCESS) {
            // A picture that does not decode is left out; the rest of the card stays.
            PimRecordAccess::SetThumbnail(contact, std::move(bytes));
        }
    } else if (line.name == "X-QEL-FIELD") {
        std::vector<std::string> parts = SplitValue(v, ';');
        parts.resize(3);
        CustomField field(Bounded(parts[0], MAX_CONTACT_NAME_LENGTH), Bounded(parts[1], MAX_CUSTOM_FIELD_LENGTH));
        field.SetAppControlInfo(Bounded(parts[2], MAX_CUSTOM_FIELD_LENGTH));
        contact.AddCustomField(field);
    } else if (line.name == "X-QEL-SERVICE-PROVIDER") {
        std::vector<std::string> parts = SplitValue(v, ';');
        parts.resize(2);
        contact.SetServiceProviderName(Bounded(parts[0], MAX_CONTACT_NAME_LENGTH));
        contact.SetServiceProviderAccount(Bounded(parts[1], MAX_EMAIL_LENGTH));
    } else {
        Base::String service;
        for (const ImName& im : kImNames) {
            if (line.name == im.property) service = *im.service;
        }
        // X-IM is not in the table, so its service comes from the X-SERVICE parameter; without
        // that the address is dropped.
        if (line.name == "X-IM" && !line.service.empty()) service = Bounded(line.service, MAX_CONTACT_NAME_LENGTH);
        if (!service.IsEmpty() && !v.empty()) {
            contact.AddImAddress(ImAddress(service, Bounded(Unescape(v), MAX_IM_ADDRESS_LENGTH)));
        }
    }
}

}  // namespace

bool UnfoldLines(const std::string& text, std::vector<std::string>& lines) {
    lines.clear();
    std::string current;
    bool have = false;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(i, end - i);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        // A leading space or tab marks a continuation, and only that one character is removed, so
        // further blanks belong to the value. The very first piece has nothing to continue and
        // always opens a line.
        if (have && !piece.empty() && (piece[0] == ' ' || piece[0] == '\t')) {
            current.append(piece, 1, std::string::npos);
        } else {
            if (have) lines.push_back(std::move(current));
            current = piece;
            have = true;
        }
        // Tested after each piece, so a line folded without end stops soon after the limit instead
        // of growing on.
        if (current.size() > kMaxLine) return false;
        i = end + 1;
    }
    if (have) lines.push_back(std::move(current));
    return true;
}

std::string ContactToVCard(const Contact& contact, const std::vector<std::string>& categories) {
    std::string out;
    AppendLine(out, "BEGIN:VCARD");
    AppendLine(out, "VERSION:3.0");
    AppendLine(out, "N:" + Escape(Text(contact, CONTACT_PROPERTY_ID_LAST_NAME)) + ";" +
                        Escape(Text(contact, CONTACT_PROPERTY_ID_FIRST_NAME)) + ";" +
                        Escape(Text(contact, CONTACT_PROPERTY_ID_MIDDLE_NAME)) + ";;");
    // The derived display name can be longer than a stored one may be.
    Base::String display;
    contact.GetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, display);
    AppendLine(out, "FN:" + Escape(Utf8(Bounded(Utf8(display), MAX_CONTACT_NAME_LENGTH))));
    auto optional = [&](const char* name, ContactPropertyId id) {
        std::string value = Text(contact, id);
        if (!value.empty()) AppendLine(out, std::string(name) + ":" + Escape(value));
    };
    optional("NICKNAME", CONTACT_PROPERTY_ID_NICK_NAME);
    optional("TITLE", CONTACT_PROPERTY_ID_JOB_TITLE);
    optional("ORG", CONTACT_PROPERTY_ID_COMPANY);
    optional("NOTE", CONTACT_PROPERTY_ID_NOTE);
    Base::DateTime date;
    contact.GetValue(CONTACT_PROPERTY_ID_BIRTHDAY, date);
    if (date != Base::DateTime::GetMinValue()) AppendLine(out, "BDAY:" + DateText(date));
    contact.GetValue(CONTACT_PROPERTY_ID_ANNIVERSARY, date);
    if (date != Base::DateTime::GetMinValue()) AppendLine(out, "X-ANNIVERSARY:" + DateText(date));

    std::unique_ptr<Base::Collection::IList> phones(contact.GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    for (int i = 0; i < phones->GetCount(); ++i) {
        const auto* p = static_cast<const PhoneNumber*>(phones->GetAt(i));
        AppendLine(out, std::string("TEL;TYPE=") + PhoneTypes(p->GetType()) + ":" + Escape(Utf8(p->GetPhoneNumber())));
    }
    // Indexed by the type value, so the order must follow EmailType: personal, work, other.
    static const char* const kEmailTypes[] = {"INTERNET,HOME", "INTERNET,WORK", "INTERNET"};
    std::unique_ptr<Base::Collection::IList> emails(contact.GetValuesN(CONTACT_MPROPERTY_ID_EMAILS));
    for (int i = 0; i < emails->GetCount(); ++i) {
        const auto* e = static_cast<const Email*>(emails->GetAt(i));
        AppendLine(out, std::string("EMAIL;TYPE=") + kEmailTypes[e->GetType()] + ":" + Escape(Utf8(e->GetEmail())));
    }
    // URLs are escaped as text, which readers of 3.0 cards undo.
    static const char* const kUrlTypes[] = {"URL;TYPE=HOME:", "URL;TYPE=WORK:", "URL:"};
    std::unique_ptr<Base::Collection::IList> urls(contact.GetValuesN(CONTACT_MPROPERTY_ID_URLS));
    for (int i = 0; i < urls->GetCount(); ++i) {
        const auto* u = static_cast<const Url*>(urls->GetAt(i));
        AppendLine(out, std::string(kUrlTypes[u->GetType()]) + Escape(Utf8(u->GetUrl())));
    }
    static const char* const kAddressTypes[] = {"HOME", "WORK", "POSTAL"};
    std::unique_ptr<Base::Collection::IList> addresses(contact.GetValuesN(CONTACT_MPROPERTY_ID_ADDRESSES));
    for (int i = 0; i < addresses->GetCount(); ++i) {
        const auto* a = static_cast<const Address*>(addresses->GetAt(i));
        std::string value;
        // The separators stay unescaped while semicolons inside a part are escaped. A single third
        // part of Main St gives ;;Main St;;;;.
        for (int part = 0; part < 7; ++part) value += (part > 0 ? ";" : "") + Escape(Utf8(a->GetPart(part)));
        AppendLine(out, std::string("ADR;TYPE=") + kAddressTypes[a->GetType()] + ":" + value);
    }
    std::unique_ptr<Base::Collection::IList> ims(contact.GetValuesN(CONTACT_MPROPERTY_ID_IMADDRESSES));
    for (int i = 0; i < ims->GetCount(); ++i) {
        const auto* im = static_cast<const ImAddress*>(ims->GetAt(i));
        std::string property;
        for (const ImName& name : kImNames) {
            if (im->GetServiceProviderName() == Base::String(*name.service)) property = name.property;
        }
        std::string service = Utf8(im->GetServiceProviderName());
        std::string quotedService;
        for (char c : service) {
            // A quote would close the parameter value early and a line break would end the content
            // line; quoted values have no escape for either here.
            if (c != '"' && c != '\r' && c != '\n') quotedService += c;
        }
        // A service made only of quotes and line breaks has no name left to
        // write; its line would read back as no address at all.
        if (property.empty() && quotedService.empty()) continue;
        if (property.empty()) property = "X-IM;X-SERVICE=\"" + quotedService + "\"";
        AppendLine(out, property + ":" + Escape(Utf8(im->GetImAddress())));
    }
    if (!categories.empty()) {
        std::string value;
        for (std::size_t i = 0; i < categories.size(); ++i) value += (i > 0 ? "," : "") + Escape(categories[i]);
        AppendLine(out, "CATEGORIES:" + value);
    }
    std::unique_ptr<Base::Collection::IList> fields(contact.GetCustomFieldsN());
    for (int i = 0; i < fields->GetCount(); ++i) {
        const auto* f = static_cast<const CustomField*>(fields->GetAt(i));
        AppendLine(out, "X-QEL-FIELD:" + Escape(Utf8(f->GetTitle())) + ";" + Escape(Utf8(f->GetDescription())) + ";" +
                            Escape(Utf8(f->GetAppControlInfo())));
    }
    if (!contact.GetServiceProviderName().IsEmpty() || !contact.GetServiceProviderAccount().IsEmpty()) {
        AppendLine(out, "X-QEL-SERVICE-PROVIDER:" + Escape(Utf8(contact.GetServiceProviderName())) + ";" +
                            Escape(Utf8(contact.GetServiceProviderAccount())));
    }
    const std::string& picture = PimRecordAccess::Thumbnail(contact);
    if (!picture.empty()) {
        static const char* const kPictureTypes[] = {"JPEG", "PNG", "GIF", "BMP", "WBMP"};
        Base::ByteBuffer buffer;
        buffer.Construct(static_cast<int>(picture.size()));
        buffer.SetArray(reinterpret_cast<const byte*>(picture.data()), 0, static_cast<int>(picture.size()));
        // Flip has to come after SetArray and before the format check, so that the check reads the
        // bytes just put in.
        buffer.Flip();
        Media::ImageFormat format = Media::Image::GetImageFormat(buffer);
        // A format outside the table is labelled JPEG. ApplyLine does not look at the label, so
        // reading back does not depend on it.
        const char* type = format >= 0 && format <= 4 ? kPictureTypes[format] : "JPEG";
        // No escaping is needed, as the base64 alphabet has no comma, semicolon or backslash.
        AppendLine(out, std::string("PHOTO;ENCODING=b;TYPE=") + type + ":" +
                            Base::Utility::Base64::Encode(reinterpret_cast<const byte*>(picture.data()),
                                                          static_cast<int>(picture.size())));
    }
    AppendLine(out, "END:VCARD");
    return out;
}

// After a failure contacts may already hold the cards read so far, so callers must go by the
// result.
result ParseVCards(const std::string& text, std::vector<Contact>& contacts) {
    contacts.clear();
    if (text.size() > kMaxImportBytes) return E_MAX_EXCEEDED;
    // A card is text: a NUL byte makes the file unreadable, not a value
    // that would be cut short on the way out.
    if (text.find('\0') != std::string::npos) return E_INVALID_FORMAT;
    std::vector<std::string> lines;
    if (!UnfoldLines(text, lines)) return E_INVALID_FORMAT;
    bool inCard = false;
    int depth = 0;
    Contact current;
    for (const std::string& raw : lines) {
        if (raw.empty()) continue;
        Line line;
        if (!ParseLine(raw, line)) {
            // Inside a card a line without a colon is skipped; outside one it shows that the text
            // is not a card file.
            if (inCard) continue;
            return E_INVALID_FORMAT;
        }
        const std::string value = Upper(line.value);
        if (line.name == "BEGIN" && value == "VCARD") {
            if (inCard) {
                ++depth;   // a nested card (AGENT) is skipped
                continue;
            }
            inCard = true;
            current = Contact();
            continue;
        }
        if (line.name == "END" && value == "VCARD") {
            if (!inCard) return E_INVALID_FORMAT;
            // Depth counts cards inside the current one: BEGIN, BEGIN, END, END takes it to 1,
            // back to 0, and then closes the outer card.
            if (depth > 0) {
                --depth;
                continue;
            }
            if (static_cast<int>(contacts.size()) >= kMaxImportRecords) return E_MAX_EXCEEDED;
            contacts.push_back(current);
            inCard = false;
            continue;
        }
        if (inCard && depth == 0) ApplyLine(line, current);
    }
    // A card without its END or a text without any card is refused.
    if (inCard || contacts.empty()) return E_INVALID_FORMAT;
    return E_SUCCESS;
}

}}  // namespace Qel::Social
