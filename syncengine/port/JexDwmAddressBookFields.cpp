// Contacts between the native and the engine form: names, dates, texts,
// phone numbers, e-mails, URLs, postal and IM addresses, categories and the
// photo. Reading pads value lists to fixed lengths; writing takes a bounded
// number of non-empty values per field, cut to the native lengths, and drops
// types the native book cannot hold.

#include <memory>

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexDwmAddressBook.h"
#include "JexDwmValueConversions.h"
#include "JexError.h"
#include "JexLogger.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;
using namespace Qel::Social;

namespace {
JexLogger* log() { return JexLogger::getLogger("dwm.contacts"); }

// Lengths written to the native book.
constexpr int kShortText = 50;   // name parts, nickname, job title, company, phone numbers, most address parts
constexpr int kLongText = 100;   // e-mails, URLs, IM addresses, the note, category names
constexpr int kCodeText = 20;    // post-office box, postal code, country
constexpr int kMaxEmails = 4, kMaxPhones = 5, kMaxAddresses = 2, kMaxUrls = 2, kMaxImAddresses = 3;

struct ImService {
  const wchar_t* const* platformName;
  const char16_t* engineWord;
};
const ImService kImServices[] = {
    {&IM_AIM, u"AIM"},   {&IM_GTALK, u"GTALK"}, {&IM_YAHOO, u"YAHOO"},   {&IM_SKYPE, u"SKYPE"},
    {&IM_QQ, u"QQ"},     {&IM_MSN, u"MSN"},     {&IM_JABBER, u"JABBER"}, {&IM_ICQ, u"ICQ"},
};

struct ImageType {
  const char16_t* mime;
  const char16_t* extension;
};
const ImageType kImageTypes[] = {
    {u"image/jpeg", u"jpg"}, {u"image/gif", u"gif"}, {u"image/png", u"png"},
    {u"image/bmp", u"bmp"},  {u"image/vnd.wap.wbmp", u"wbmp"},
};

// Entries without parameters, or typed [type1] / [type1, type2].
void addValue(JexContactValueList& list, const JexObject& value) {
  list.add(JexContactParameterMap(), value);
}
void addTyped(JexContactValueList& list, const JexObject& value, const char16_t* type1,
              const char16_t* type2 = nullptr) {
  JexContactParameter types;
  types.add(JexString(type1));
  if (type2) types.add(JexString(type2));
  JexContactParameterMap map;
  map.setParameter(JEX_CONTACT_PARAMETER_TYPE, types);
  list.add(map, value);
}
void padWith(JexContactValueList& list, const JexObject& filler, int32_t count) {
  while (list.getSize() < count) addValue(list, filler);
}
JexContactParameter typesAt(const JexContactValueList& list, int32_t index) {
  const JexContactParameterMap map = list.getParameterMapAt(index);
  if (map.getType() != JEX_TYPE_INT_MAP) return JexContactParameter(JexObject());
  return map.getParameter(JEX_CONTACT_PARAMETER_TYPE);
}
bool typeHas(const JexContactParameter& types, const char16_t* word) { return types.hasValue(JexString(word)); }
bool isNonEmptyText(const JexObject& value) {
  return value.getType() == JEX_TYPE_STRING && !JexString(value).isEmpty();
}
JexString textOf(const JexObject& value) { return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(); }
String qelText(const JexObject& value, int max) {
  return jexStringToQelString(JexDwmAddressBook::applyMaximumLength(textOf(value), max));
}

// Runs the owning native list of a multi-property, freeing it afterwards.
template <typename T, typename F>
void forEachValue(const Contact& native, ContactMultiPropertyId id, F body) {
  std::unique_ptr<IList> values(native.GetValuesN(id));
  if (!values) return;
  for (int i = 0; i < values->GetCount(); ++i) body(*static_cast<T*>(values->GetAt(i)));
  values->RemoveAll(true);
}
int countValues(const Contact& native, ContactMultiPropertyId id) {
  std::unique_ptr<IList> values(native.GetValuesN(id));
  if (!values) return -1;
  const int count = values->GetCount();
  values->RemoveAll(true);
  return count;
}

void readText(const Contact& native, ContactPropertyId id, JexContact& out, int32_t property) {
  String value;
  if (IsFailed(native.GetValue(id, value))) return;
  JexContactValueList list = out.accessValueList(property);
  addValue(list, qelStringToJexString(value));
}

void readDate(const Contact& native, ContactPropertyId id, JexContact& out, int32_t property) {
  Qel::Base::DateTime value = Qel::Base::DateTime::GetMinValue();
  if (IsFailed(native.GetValue(id, value))) return;
  JexContactValueList list = out.accessValueList(property);
  if (value == Qel::Base::DateTime::GetMinValue() || value.GetYear() == 1899) addValue(list, JexObject());
  else addValue(list, qelDateTimeToJexDateTime(value));
}
}  // namespace

JexString JexDwmAddressBook::applyMaximumLength(const JexString& text, int max) {
  if (text.isNull() || static_cast<int>(text.getLength()) <= max) return text;
  return text.substring(0, static_cast<uint32_t>(max));
}

bool JexDwmAddressBook::isAddressEmpty(const JexIntArrayMap& address) {
  if (address.getType() != JEX_TYPE_INT_MAP) return true;
  for (int32_t i = 0; i < address.getSize(); ++i)
    if (isNonEmptyText(address.getAt(i))) return false;
  return true;
}

JexString JexDwmAddressBook::getImageFileExtension(JexString& mimeType) {
  if (mimeType.isNull() || mimeType.isEmpty()) return JexString(u"");
  for (const ImageType& type : kImageTypes)
    if (mimeType.equalsIgnoreCase(JexString(type.mime))) return JexString(type.extension);
  return JexString(JexObject());
}

// Native to engine.

JexResult JexDwmAddressBook::qelContactToJexContact(const Contact& native, JexContact& out) {
  // 1. Name.
  JexIntArrayMap name;
  String part;
  if (!IsFailed(native.GetValue(CONTACT_PROPERTY_ID_FIRST_NAME, part))) name.put(1, qelStringToJexString(part));
  if (!IsFailed(native.GetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, part))) name.put(2, qelStringToJexString(part));
  if (!IsFailed(native.GetValue(CONTACT_PROPERTY_ID_LAST_NAME, part))) name.put(0, qelStringToJexString(part));
  if (name.getSize() > 0) {
    JexContactValueList list = out.accessValueList(JEX_VCARD_NAME);
    addValue(list, name);
  }
  // 2-4. Single values.
  readText(native, CONTACT_PROPERTY_ID_NICK_NAME, out, JEX_VCARD_NICKNAME);
  readDate(native, CONTACT_PROPERTY_ID_BIRTHDAY, out, JEX_VCARD_BIRTHDAY);
  readDate(native, CONTACT_PROPERTY_ID_ANNIVERSARY, out, JEX_VCARD_ANNIVERSARY);
  readText(native, CONTACT_PROPERTY_ID_JOB_TITLE, out, JEX_VCARD_TITLE);
  if (!IsFailed(native.GetValue(CONTACT_PROPERTY_ID_COMPANY, part))) {
    JexIntArrayMap company;
    company.put(0, qelStringToJexString(part));
    JexContactValueList list = out.accessValueList(JEX_VCARD_ORG);
    addValue(list, company);
  }
  readText(native, CONTACT_PROPERTY_ID_NOTE, out, JEX_VCARD_NOTE);

  // 5. Phone numbers.
  JexContactValueList phones = out.accessValueList(JEX_VCARD_TEL);
  forEachValue<PhoneNumber>(native, CONTACT_MPROPERTY_ID_PHONE_NUMBERS, [&](PhoneNumber& phone) {
    const JexString number = qelStringToJexString(phone.GetPhoneNumber());
    switch (phone.GetType()) {
      case PHONENUMBER_TYPE_HOME: addTyped(phones, number, u"VOICE", u"HOME"); break;
      case PHONENUMBER_TYPE_WORK: addTyped(phones, number, u"VOICE", u"WORK"); break;
      case PHONENUMBER_TYPE_MOBILE: addTyped(phones, number, u"CELL"); break;
      case PHONENUMBER_TYPE_HOME_FAX: addTyped(phones, number, u"FAX", u"HOME"); break;
      case PHONENUMBER_TYPE_WORK_FAX: addTyped(phones, number, u"FAX", u"WORK"); break;
      case PHONENUMBER_TYPE_PAGER: addTyped(phones, number, u"PAGER"); break;
      case PHONENUMBER_TYPE_OTHER: addTyped(phones, number, u"VOICE"); break;
      default: break;
    }
  });
  padWith(phones, JexString(u""), kMaxPhones);

  // 6. E-mail addresses.
  JexContactValueList emails = out.accessValueList(JEX_VCARD_EMAIL);
  forEachValue<Email>(native, CONTACT_MPROPERTY_ID_EMAILS, [&](Email& email) {
    const JexString address = qelStringToJexString(email.GetEmail());
    switch (email.GetType()) {
      case EMAIL_TYPE_PERSONAL: addTyped(emails, address, u"HOME"); break;
      case EMAIL_TYPE_WORK: addTyped(emails, address, u"WORK"); break;
      case EMAIL_TYPE_OTHER: addTyped(emails, address, u"OTHER"); break;
      default: break;
    }
  });
  padWith(emails, JexString(u""), kMaxEmails);

  // 7. URLs.
  JexContactValueList urls = out.accessValueList(JEX_VCARD_URL);
  forEachValue<Url>(native, CONTACT_MPROPERTY_ID_URLS, [&](Url& url) {
    const JexString text = qelStringToJexString(url.GetUrl());
    if (url.GetType() == URL_TYPE_PERSONAL) addTyped(urls, text, u"PRIVATE");
    else if (url.GetType() == URL_TYPE_WORK) addTyped(urls, text, u"BUSINESS");
    else addTyped(urls, text, u"OTHER");
  });
  padWith(urls, JexString(u""), kMaxUrls);

  // 8. Postal addresses.
  JexContactValueList addresses = out.accessValueList(JEX_VCARD_ADDRESS);
  if (countValues(native, CONTACT_MPROPERTY_ID_ADDRESSES) <= 0) {
    JexIntArrayMap empty;
    for (int32_t i = 0; i < 7; ++i) empty.put(i, JexString(u""));
    addTyped(addresses, empty, u"HOME");
    addTyped(addresses, empty, u"WORK");
    addTyped(addresses, empty, u"POSTAL");
  } else {
    forEachValue<Address>(native, CONTACT_MPROPERTY_ID_ADDRESSES, [&](Address& address) {
      const char16_t* type = address.GetType() == ADDRESS_TYPE_HOME     ? u"HOME"
                             : address.GetType() == ADDRESS_TYPE_WORK   ? u"WORK"
                             : address.GetType() == ADDRESS_TYPE_POSTAL ? u"POSTAL"
                                                                        : nullptr;
      if (!type) return;
      JexIntArrayMap parts;
      for (int32_t i = 0; i < 7; ++i) parts.put(i, qelStringToJexString(address.GetPart(i)));
      addTyped(addresses, parts, type);
    });
    padWith(addresses, JexObject(), kMaxAddresses);
  }

  // 9. IM addresses (told at debug level: every contact read comes here,
  // and a warning each time filled the terminal).
  if (JexLogger* l = log()) l->debug("extracting im addresses");
  JexContactValueList ims = out.accessValueList(JEX_VCARD_IM);
  forEachValue<ImAddress>(native, CONTACT_MPROPERTY_ID_IMADDRESSES, [&](ImAddress& im) {
    JexString address, service;
    if (qelImAddressToJexImAddress(im, address, service)) addTyped(ims, address, service.c_str());
  });
  padWith(ims, JexString(u""), kMaxImAddresses);

  // 10-11. Categories and photo.
  addNativeCategories(native, out);
  addNativePhoto(native, out);
  return JEX_S_OK;
}

void JexDwmAddressBook::addNativeCategories(const Contact& native, JexContact& out) {
  std::unique_ptr<IList> categories(m_addressBook.GetAllCategoriesN());
  if (!categories) return;
  if (categories->GetCount() > 0) {
    JexObjectList names;
    for (int i = 0; i < categories->GetCount(); ++i) {
      const auto* category = static_cast<const Category*>(categories->GetAt(i));
      if (category->HasMember(native.GetRecordId())) names.add(qelStringToJexString(category->GetName()));
    }
    JexContactValueList list = out.accessValueList(JEX_VCARD_CATEGORIES);
    addValue(list, names);
  }
  categories->RemoveAll(true);
}

void JexDwmAddressBook::addNativePhoto(const Contact& native, JexContact& out) {
  std::unique_ptr<Qel::Graphics::Bitmap> bitmap(native.GetThumbnailN());
  JexContactValueList list = out.accessValueList(JEX_VCARD_PHOTO);
  if (!bitmap) return;
  if (JexLogger* l = log()) l->debug("ENCODING OUTGOING BITMAP");
  Qel::Media::Image image;
  std::unique_ptr<Qel::Base::ByteBuffer> encoded;
  if (!IsFailed(image.Construct())) encoded.reset(image.EncodeToBufferN(*bitmap, Qel::Media::IMG_FORMAT_JPG));
  if (!encoded) {
    if (JexLogger* l = log()) l->warning("Unable to encode bitmap extracted from DWM contact: %s", GetErrorMessage(GetLastResult()));
    return;
  }
  JexBlob bytes;
  qelByteBufferToJexBlob(*encoded, bytes);
  JexIntArrayMap photo;
  photo.put(0, JexString(u"image/jpeg"));
  photo.put(1, bytes);
  addValue(list, photo);
}

bool JexDwmAddressBook::qelImAddressToJexImAddress(ImAddress& native, JexString& address, JexString& service) {
  address = qelStringToJexString(native.GetImAddress());
  const String provider = native.GetServiceProviderName();
  for (const ImService& known : kImServices) {
    if (provider.Equals(String(*known.platformName), true)) {
      service = JexString(known.engineWord);
      return true;
    }
  }
  if (JexLogger* l = log()) l->warning("got unsupported qel IM type %ws", qelStringToJexString(provider).c_str());
  return false;
}

// Engine to native.

bool JexDwmAddressBook::jexImAddressToQelImAddress(const JexString& address, const JexString& service,
                                                   ImAddress& native) {
  if (address.isNull() || address.isEmpty()) return false;
  for (const ImService& known : kImServices) {
    if (!service.isNull() && service.equals(JexString(known.engineWord))) {
      return !IsFailed(native.SetServiceProviderName(String(*known.platformName))) &&
             !IsFailed(native.SetImAddress(jexStringToQelString(address)));
    }
  }
  if (JexLogger* l = log()) l->warning("got unsupported IM params %ws", service.isNull() ? u"" : service.c_str());
  return false;
}

JexResult JexDwmAddressBook::jexAddressToQelAddress(const JexIntArrayMap& address, Address& native) {
  static const int kLimits[7] = {kCodeText, kShortText, kShortText, kShortText, kShortText, kCodeText, kCodeText};
  for (int32_t i = 0; i < 7; ++i) {
    if (!address.containsKey(i)) continue;
    const result r = native.SetPart(i, qelText(address.get(i), kLimits[i]));
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  return JEX_S_OK;
}

JexResult JexDwmAddressBook::cleanQelContact(Contact& native) {
  if (native.GetRecordId() == INVALID_RECORD_ID) return JEX_S_OK;
  static const ContactPropertyId kTexts[] = {CONTACT_PROPERTY_ID_FIRST_NAME, CONTACT_PROPERTY_ID_MIDDLE_NAME,
                                             CONTACT_PROPERTY_ID_LAST_NAME,  CONTACT_PROPERTY_ID_NICK_NAME,
                                             CONTACT_PROPERTY_ID_JOB_TITLE,  CONTACT_PROPERTY_ID_COMPANY,
                                             CONTACT_PROPERTY_ID_NOTE};
  for (ContactPropertyId id : kTexts) {
    const result r = native.SetValue(id, String());
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  for (ContactPropertyId id : {CONTACT_PROPERTY_ID_BIRTHDAY, CONTACT_PROPERTY_ID_ANNIVERSARY}) {
    const result r = native.SetValue(id, Qel::Base::DateTime());
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  for (int id = CONTACT_MPROPERTY_ID_PHONE_NUMBERS; id <= CONTACT_MPROPERTY_ID_IMADDRESSES; ++id) {
    const auto multi = static_cast<ContactMultiPropertyId>(id);
    for (int i = countValues(native, multi) - 1; i >= 0; --i) {
      const result r = native.RemoveAt(multi, i);
      if (IsFailed(r)) return qelResultToJexResult(r);
    }
  }
  return JEX_S_OK;
}

JexResult JexDwmAddressBook::writeNames(const JexContact& contact, Contact& native) {
  result r = E_SUCCESS;
  if (contact.hasValueList(JEX_VCARD_NAME)) {
    const JexObject value = contact.getDefaultValue(JEX_VCARD_NAME);
    const JexIntArrayMap name = value.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(value) : JexIntArrayMap();
    r = native.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, qelText(name.get(1), kShortText));
    if (!IsFailed(r)) r = native.SetValue(CONTACT_PROPERTY_ID_MIDDLE_NAME, qelText(name.get(2), kShortText));
    if (!IsFailed(r)) r = native.SetValue(CONTACT_PROPERTY_ID_LAST_NAME, qelText(name.get(0), kShortText));
  }
  if (!IsFailed(r) && contact.hasValueList(JEX_VCARD_NICKNAME))
    r = native.SetValue(CONTACT_PROPERTY_ID_NICK_NAME, qelText(contact.getValueAt(JEX_VCARD_NICKNAME, 0), kShortText));
  return qelResultToJexResult(r);
}

JexResult JexDwmAddressBook::writeMultiValues(const JexContact& contact, Contact& native) {
  // E-mail addresses: the first four non-empty ones.
  const JexContactValueList emails = contact.getValueList(JEX_VCARD_EMAIL);
  for (int32_t i = 0, taken = 0; i < emails.getSize() && taken < kMaxEmails; ++i) {
    if (!isNonEmptyText(emails.getValueAt(i))) continue;
    ++taken;
    const JexContactParameter types = typesAt(emails, i);
    const EmailType type = typeHas(types, u"HOME")   ? EMAIL_TYPE_PERSONAL
                           : typeHas(types, u"WORK") ? EMAIL_TYPE_WORK
                                                     : EMAIL_TYPE_OTHER;
    const result r = native.AddEmail(Email(type, qelText(emails.getValueAt(i), kLongText)));
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  // Phone numbers: the first five non-empty ones count, written or not. A
  // mobile number also typed work or home is written as a mobile number.
  const JexContactValueList phones = contact.getValueList(JEX_VCARD_TEL);
  for (int32_t i = 0, taken = 0; i < phones.getSize() && taken < kMaxPhones; ++i) {
    if (!isNonEmptyText(phones.getValueAt(i))) continue;
    ++taken;
    const JexContactParameter types = typesAt(phones, i);
    PhoneNumberType type;
    if (typeHas(types, u"FAX")) type = typeHas(types, u"HOME") ? PHONENUMBER_TYPE_HOME_FAX : PHONENUMBER_TYPE_WORK_FAX;
    else if (typeHas(types, u"PAGER")) type = PHONENUMBER_TYPE_PAGER;
    else if (typeHas(types, u"CELL")) type = PHONENUMBER_TYPE_MOBILE;
    else if (typeHas(types, u"HOME")) type = PHONENUMBER_TYPE_HOME;
    else if (typeHas(types, u"WORK")) type = PHONENUMBER_TYPE_WORK;
    else if (typeHas(types, u"VOICE")) {
      type = PHONENUMBER_TYPE_OTHER;
      if (JexLogger* l = log()) l->debug("adding other phone '%ws'", textOf(phones.getValueAt(i)).c_str());
    } else {
      continue;
    }
    PhoneNumber phone;
    phone.SetType(type);
    result r = phone.SetPhoneNumber(qelText(phones.getValueAt(i), kShortText));
    if (!IsFailed(r)) r = native.AddPhoneNumber(phone);
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  // Postal addresses: the first two that hold some text.
  const JexContactValueList addresses = contact.getValueList(JEX_VCARD_ADDRESS);
  for (int32_t i = 0, taken = 0; i < addresses.getSize() && taken < kMaxAddresses; ++i) {
    const JexObject value = addresses.getValueAt(i);
    if (value.getType() != JEX_TYPE_INT_MAP || isAddressEmpty(JexIntArrayMap(value))) continue;
    ++taken;
    Address address;
    const JexResult converted = jexAddressToQelAddress(JexIntArrayMap(value), address);
    if (converted != JEX_S_OK) return converted;
    const JexContactParameter types = typesAt(addresses, i);
    address.SetType(typeHas(types, u"HOME")   ? ADDRESS_TYPE_HOME
                    : typeHas(types, u"WORK") ? ADDRESS_TYPE_WORK
                                              : ADDRESS_TYPE_POSTAL);
    const result r = native.AddAddress(address);
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  // URLs: the first two non-empty ones.
  const JexContactValueList urls = contact.getValueList(JEX_VCARD_URL);
  for (int32_t i = 0, taken = 0; i < urls.getSize() && taken < kMaxUrls; ++i) {
    if (!isNonEmptyText(urls.getValueAt(i))) continue;
    ++taken;
    const JexContactParameter types = typesAt(urls, i);
    UrlType type = URL_TYPE_OTHER;
    if (typeHas(types, u"PRIVATE")) type = URL_TYPE_PERSONAL;
    else if (typeHas(types, u"BUSINESS")) type = URL_TYPE_WORK;
    else if (JexLogger* l = log()) l->warning("adding other url %ws", textOf(urls.getValueAt(i)).c_str());
    const result r = native.AddUrl(Url(type, qelText(urls.getValueAt(i), kLongText)));
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  // IM addresses: the first three the native book accepts.
  const JexContactValueList ims = contact.getValueList(JEX_VCARD_IM);
  for (int32_t i = 0, taken = 0; i < ims.getSize() && taken < kMaxImAddresses; ++i) {
    const JexString address = applyMaximumLength(textOf(ims.getValueAt(i)), kLongText);
    const JexContactParameter types = typesAt(ims, i);
    const JexString service =
        !types.isNull() && types.JexObjectList::getSize() > 0 ? textOf(types.getAt(0)) : JexString(u"");
    ImAddress im;
    if (!jexImAddressToQelImAddress(address, service, im)) continue;
    ++taken;
    const result r = native.AddImAddress(im);
    if (IsFailed(r)) return qelResultToJexResult(r);
  }
  return JEX_S_OK;
}

JexResult JexDwmAddressBook::jexContactToQelContact(const JexContact& contact, Contact& native) {
  JexResult r = cleanQelContact(native);
  if (r == JEX_S_OK) r = writeNames(contact, native);
  if (r == JEX_S_OK) r = writeMultiValues(contact, native);
  if (r != JEX_S_OK) return r;
  result p = E_SUCCESS;
  if (contact.hasValueList(JEX_VCARD_BIRTHDAY)) {
    p = native.SetValue(CONTACT_PROPERTY_ID_BIRTHDAY,
                        jexDateTimeToQelDateTime(JexDateTime(contact.getDefaultValue(JEX_VCARD_BIRTHDAY))));
  }
  if (!IsFailed(p) && contact.hasValueList(JEX_VCARD_ANNIVERSARY)) {
    p = native.SetValue(CONTACT_PROPERTY_ID_ANNIVERSARY,
                        jexDateTimeToQelDateTime(JexDateTime(contact.getDefaultValue(JEX_VCARD_ANNIVERSARY))));
  }
  if (!IsFailed(p) && contact.hasValueList(JEX_VCARD_TITLE))
    p = native.SetValue(CONTACT_PROPERTY_ID_JOB_TITLE, qelText(contact.getDefaultValue(JEX_VCARD_TITLE), kShortText));
  if (!IsFailed(p) && contact.hasValueList(JEX_VCARD_ORG)) {
    const JexObject org = contact.getDefaultValue(JEX_VCARD_ORG);
    if (org.getType() == JEX_TYPE_INT_MAP && JexIntArrayMap(org).containsKey(0))
      p = native.SetValue(CONTACT_PROPERTY_ID_COMPANY, qelText(JexIntArrayMap(org).get(0), kShortText));
  }
  if (!IsFailed(p) && contact.hasValueList(JEX_VCARD_NOTE) && !contact.getDefaultValue(JEX_VCARD_NOTE).isNull())
    p = native.SetValue(CONTACT_PROPERTY_ID_NOTE, qelText(contact.getDefaultValue(JEX_VCARD_NOTE), kLongText));
  if (IsFailed(p)) return qelResultToJexResult(p);
  writePhoto(contact, native);
  return JEX_S_OK;
}

void JexDwmAddressBook::writePhoto(const JexContact& contact, Contact& native) {
  if (!contact.hasValueList(JEX_VCARD_PHOTO)) return;
  const JexObject value = contact.getDefaultValue(JEX_VCARD_PHOTO);
  const JexIntArrayMap photo = value.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(value) : JexIntArrayMap();
  JexString mime = photo.getString(0);
  if (value.isNull() || mime.isNull()) {
    native.SetThumbnail(String());
    return;
  }
  if (JexLogger* l = log()) l->debug(">>> INCOMING (JEX->QEL) BITMAP IMAGE TYPE: %ws", mime.c_str());
  const JexBlob bytes = photo.getBlob(1);
  // The native book keeps pictures up to a fixed size: a larger one is not
  // written at all.
  if (bytes.isNull() || static_cast<int>(bytes.getSize()) > MAX_THUMBNAIL_FILE_SIZE) {
    if (JexLogger* l = log()) l->warning("contact thumbnail of %d bytes not written", bytes.isNull() ? 0 : static_cast<int>(bytes.getSize()));
    return;
  }
  std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(u"/Home/contactImage"));
  if (folder && !folder->exists()) folder->createDir();
  JexAutomatedDataTransferServiceTemporaryFileCreator names(u"/Home/contactImage");
  JexString recordFile, dataFile;
  const JexResult named = names.getTransferFilenames(recordFile, dataFile, JexObject(), JEX_CONTACTS_SERVICE_ID);
  if (named != JEX_S_OK) {
    if (JexLogger* l = log()) l->error("Failed to generate filenames for download, error %s", getJexErrorString(named).c_str());
    return;
  }
  const JexString extension = getImageFileExtension(mime);
  if (extension.isNull()) {
    if (JexLogger* l = log()) l->warning("Unsupported contact thumbnail image type: %ws", mime.c_str());
    return;
  }
  const int32_t dot = dataFile.findLast(u".");
  JexString path = dot < 0 ? dataFile : dataFile.substring(0, static_cast<uint32_t>(dot + 1));
  if (dot < 0) path.append(u'.');
  path.append(extension);
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  if (!file) {
    if (JexLogger* l = log()) l->error("Create impage file object fail path = %ws", path.c_str());
    return;
  }
  if (!file->create(static_cast<JexAbstractFile::CreateMode>(1), JexAbstractFile::kAccessWrite, 0)) {
    if (JexLogger* l = log()) l->warning("Open image file failure error = %d", static_cast<int>(file->getLastErrorCode()));
    return;
  }
  const int32_t written = file->write(bytes.getData(), static_cast<int32_t>(bytes.getSize()));
  file->close();
  if (written != static_cast<int32_t>(bytes.getSize())) {
    if (JexLogger* l = log()) l->warning("Unable to write incoming contacts thumbnail to %ws: %d", path.c_str(),
                   static_cast<int>(file->getLastErrorCode()));
    return;
  }
  const result r = native.SetThumbnail(jexStringToQelString(path));
  if (IsFailed(r))
    if (JexLogger* l = log()) l->error("Unable to set thumbnail in DWM contact: %s", GetErrorMessage(r));
}

JexResult JexDwmAddressBook::mapFields(JexContact& contact) {
  struct Rule {
    int32_t property;
    const char16_t* keep1;
    const char16_t* keep2;
  };
  for (const Rule& rule : {Rule{JEX_VCARD_EMAIL, u"HOME", u"WORK"}, Rule{JEX_VCARD_URL, u"PRIVATE", u"BUSINESS"}}) {
    if (!contact.hasValueList(rule.property)) continue;
    JexContactValueList list = contact.getValueList(rule.property);
    for (int32_t i = 0; i < list.getSize(); ++i) {
      const JexContactParameter types = typesAt(list, i);
      if (typeHas(types, rule.keep1) || typeHas(types, rule.keep2)) continue;
      JexContactParameterMap map;
      map.setParameter(JEX_CONTACT_PARAMETER_TYPE, JexContactParameter(JexString(u"OTHER")));
      list.setParameterMapAt(i, map);
    }
  }
  return JEX_S_OK;
}
