// Categories of the native address book and the condition queries over its
// contacts, with the comparer that sorts their result.

#include <memory>

#include "JexComparisonOperator.h"
#include "JexDwmAddressBook.h"
#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "Qel/Base/Collection/IList.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;
using namespace Qel::Social;

namespace {
JexLogger* log() { return JexLogger::getLogger("dwm.contacts"); }
constexpr int kPageSize = 10;

enum class Field { None, Name, Email, Phone, Other };

Field fieldOf(uint32_t key) {
  switch (key) {
    case 0: return Field::None;
    case 1: case 0x102001: case 0x102013: case 0x102014: return Field::Name;
    case 5: case 0x102005: case 0x102020: case 0x102021: return Field::Email;
    case 4: return Field::Phone;
    default: return Field::Other;
  }
}

// Frees a native list of records with its elements.
void freeList(IList* list) {
  if (!list) return;
  list->RemoveAll(true);
  delete list;
}

JexString categoryName(const JexContact& category) {
  const JexObject value = category.getDefaultValue(JEX_VCARD_FORMATTED_NAME);
  return JexDwmAddressBook::applyMaximumLength(value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(u""),
                                               MAX_CATEGORY_NAME_LENGTH);
}

// The texts of one multi-property (e-mails or phone numbers); false when
// the list cannot be read at all.
bool multiTexts(const Contact& contact, ContactMultiPropertyId id, std::vector<String>& texts) {
  std::unique_ptr<IList> values(contact.GetValuesN(id));
  if (!values) return false;
  for (int i = 0; i < values->GetCount(); ++i) {
    const Qel::Base::Object* value = values->GetAt(i);
    if (id == CONTACT_MPROPERTY_ID_EMAILS) texts.push_back(static_cast<const Email*>(value)->GetEmail());
    else texts.push_back(static_cast<const PhoneNumber*>(value)->GetPhoneNumber());
  }
  values->RemoveAll(true);
  return true;
}

// The smallest of the texts, or an empty text when there is none.
String smallest(const std::vector<String>& texts) {
  if (texts.empty()) return String();
  String least = texts.front();
  for (const String& text : texts)
    if (text.CompareTo(least) < 0) least = text;
  return least;
}

bool comparesLastName(const JexCondition& condition) {
  const JexKeyPath& path = condition.keyPath;
  if (path.getKeyAt(0) == 0x102014) return true;
  return path.getKeyCount() == 3 && path.getKeyAt(0) == 1 && path.getKeyAt(1) == 1 && path.getKeyAt(2) == 0;
}
}  // namespace

// Categories.

JexResult JexDwmAddressBook::getCategoryList(uint8_t, JexObjectList& list) {
  IList* categories = m_addressBook.GetAllCategoriesN();
  if (!categories) return qelResultToJexResult(GetLastResult());
  for (int i = 0; i < categories->GetCount(); ++i)
    list.add(JexLong(static_cast<const Category*>(categories->GetAt(i))->GetRecordId()));
  freeList(categories);
  return JEX_S_OK;
}

JexResult JexDwmAddressBook::getCategory(int64_t id, const JexContact&, JexContact& out) {
  std::unique_ptr<Category> category(m_addressBook.GetCategoryN(id));
  if (!category) {
    const result r = GetLastResult();
    if (!IsFailed(r)) return JEX_S_OK;
    if (JexLogger* l = log()) l->warning("failed to get category. recordId=0x%I64x. (result %d, %s)", id, static_cast<int>(r),
                   GetErrorMessage(r));
    return qelResultToJexResult(r);
  }
  JexContact contact;
  contact.putBoolean(JEX_KEY_CONT_IS_CATEGORY, true);
  contact.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, qelStringToJexString(category->GetName()));
  out = contact;
  return JEX_S_OK;
}

bool JexDwmAddressBook::getCategoryByName(const JexString& name, int64_t& id) {
  IList* categories = m_addressBook.GetAllCategoriesN();
  if (!categories) return false;
  const String wanted = jexStringToQelString(applyMaximumLength(name, MAX_CATEGORY_NAME_LENGTH));
  bool found = false;
  for (int i = 0; i < categories->GetCount() && !found; ++i) {
    const auto* category = static_cast<const Category*>(categories->GetAt(i));
    if (category->GetName().Equals(wanted, true)) {
      id = category->GetRecordId();
      found = true;
    }
  }
  freeList(categories);
  return found;
}

JexResult JexDwmAddressBook::addCategory(const JexContact& category, uint8_t, int64_t* newId) {
  const JexString name = categoryName(category);
  int64_t existing = 0;
  if (getCategoryByName(name, existing))
    if (JexLogger* l = log()) l->info("attempting to add duplicate category. name='%ws'", name.c_str());
  Category native;
  result r = native.SetName(jexStringToQelString(name));
  if (!IsFailed(r)) r = m_addressBook.AddCategory(native);
  if (IsFailed(r)) {
    if (JexLogger* l = log()) l->warning("failed to add category. name='%ws'. (result %d, %s)", name.c_str(), static_cast<int>(r),
                   GetErrorMessage(r));
    return qelResultToJexResult(r);
  }
  if (newId) *newId = native.GetRecordId();
  return JEX_S_OK;
}

JexResult JexDwmAddressBook::updateCategory(int64_t id, const JexContact& category) {
  std::unique_ptr<Category> native(m_addressBook.GetCategoryN(id));
  result r;
  if (!native) {
    r = GetLastResult();
    if (!IsFailed(r)) r = E_OBJ_NOT_FOUND;
  } else {
    r = native->SetName(jexStringToQelString(categoryName(category)));
    if (!IsFailed(r)) r = m_addressBook.UpdateCategory(*native);
  }
  if (!IsFailed(r)) return JEX_S_OK;
  if (JexLogger* l = log()) l->warning("failed to update category. id=0x%I64x (result %d, %s)", id, static_cast<int>(r), GetErrorMessage(r));
  return qelResultToJexResult(r);
}

JexResult JexDwmAddressBook::removeCategory(int64_t id) {
  const result r = m_addressBook.RemoveCategory(id);
  if (!IsFailed(r)) return JEX_S_OK;
  if (JexLogger* l = log()) l->warning("failed to remove category. id=0x%I64x (result %d, %s)", id, static_cast<int>(r), GetErrorMessage(r));
  return qelResultToJexResult(r);
}

JexResult JexDwmAddressBook::removeAllCategories(uint8_t) {
  const result r = m_addressBook.RemoveAllCategories(nullptr);
  if (!IsFailed(r)) return JEX_S_OK;
  if (JexLogger* l = log()) l->warning("failed to remove all categoryies. (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
  return qelResultToJexResult(r);
}

bool JexDwmAddressBook::isCategory(int64_t id) {
  std::unique_ptr<Category> category(m_addressBook.GetCategoryN(id));
  return category != nullptr;
}

// Queries.

IList* JexDwmAddressBook::getAllContacts() {
  // Every page is asked for with the same size, so pages never overlap; the
  // record count is not trusted: reading stops at the first short page.
  IList* all = nullptr;
  for (int page = 1;; ++page) {
    IList* contacts = m_addressBook.GetContactsN(page, kPageSize);
    if (!contacts) break;
    const int count = contacts->GetCount();
    if (!all) {
      all = contacts;
    } else {
      all->AddItems(*contacts);
      contacts->RemoveAll(false);
      delete contacts;
    }
    if (count < kPageSize) break;
  }
  if (all && all->GetCount() == 0) {
    delete all;
    all = nullptr;
  }
  return all;
}

JexResult JexDwmAddressBook::getContactsList(uint32_t sortField, bool, const JexCondition* conditions, uint32_t, long,
                                             JexObjectList& list) {
  IList* matched = nullptr;
  if (!conditions) {
    const int count = m_addressBook.GetContactCount();
    if (JexLogger* l = log()) l->trace("GetContactCount found %d records", count);
    if (count < 0) {
      if (JexLogger* l = log()) l->warning("failed to get record count. Err=0x%8x", static_cast<unsigned>(GetLastResult()));
      return qelResultToJexResult(GetLastResult());
    }
    if (count == 0) return JEX_S_OK;
    matched = getAllContacts();
    if (!matched) {
      const result r = GetLastResult();
      if (JexLogger* l = log()) l->warning("failed to load contact list. Err=0x%8x", static_cast<unsigned>(r));
      return IsFailed(r) ? qelResultToJexResult(r) : JEX_S_OK;
    }
  } else {
    std::unordered_set<int64_t> seen;
    const JexCondition* current = conditions;
    matched = getMatchedContactsList(current, seen);
    while (current->logical != JEX_LOGICAL_NONE) {
      const JexLogicalOperator join = current->logical;
      ++current;
      if (join == JEX_LOGICAL_AND) {
        if (matched) applyQueryCondition(matched, current);
        continue;
      }
      IList* other = getMatchedContactsList(current, seen);
      if (matched && other) {
        matched->AddItems(*other);
        other->RemoveAll(false);
        delete other;
      } else if (!matched) {
        matched = other;
      }
    }
  }
  if (matched && matched->GetCount() > 0) {
    matched->Sort(QelContactComparer(sortField));
    for (int i = 0; i < matched->GetCount(); ++i)
      list.add(JexLong(static_cast<const Contact*>(matched->GetAt(i))->GetRecordId()));
  }
  freeList(matched);
  return JEX_S_OK;
}

IList* JexDwmAddressBook::getMatchedContactsList(const JexCondition* condition, std::unordered_set<int64_t>& seen) {
  const uint32_t key = condition->keyPath.isEmpty() ? 0 : condition->keyPath.getKeyAt(0);
  const String text = jexStringToQelString(
      condition->value.getType() == JEX_TYPE_STRING ? JexString(condition->value) : JexString(u""));
  IList* candidates = nullptr;
  switch (fieldOf(key)) {
    case Field::None: return nullptr;
    case Field::Name: candidates = m_addressBook.SearchContactsByNameN(text); break;
    case Field::Email: candidates = m_addressBook.SearchContactsByEmailN(text); break;
    case Field::Phone: candidates = m_addressBook.SearchContactsByPhoneNumberN(text); break;
    case Field::Other: candidates = getAllContacts(); break;
  }
  if (!candidates) return nullptr;
  for (int i = candidates->GetCount() - 1; i >= 0; --i)
    if (!seen.insert(static_cast<const Contact*>(candidates->GetAt(i))->GetRecordId()).second) candidates->RemoveAt(i, true);
  applyQueryCondition(candidates, condition);
  return candidates;
}

void JexDwmAddressBook::applyQueryCondition(IList* contacts, const JexCondition* condition) {
  const uint32_t key = condition->keyPath.isEmpty() ? 0 : condition->keyPath.getKeyAt(0);
  const Field field = fieldOf(key);
  const JexComparisonOperator op(condition->op);
  const auto accepts = [&](const String& text) { return op.compare(qelStringToJexString(text), condition->value) == 0; };
  for (int i = contacts->GetCount() - 1; i >= 0; --i) {
    const auto* contact = static_cast<const Contact*>(contacts->GetAt(i));
    bool passes = false;
    if (field == Field::Email || field == Field::Phone) {
      std::vector<String> texts;
      const bool readable = multiTexts(
          *contact, field == Field::Email ? CONTACT_MPROPERTY_ID_EMAILS : CONTACT_MPROPERTY_ID_PHONE_NUMBERS, texts);
      if (!readable) passes = condition->value.isNull();
      for (const String& text : texts) passes = passes || accepts(text);
    } else if (field == Field::Name) {
      String name;
      const ContactPropertyId id = comparesLastName(*condition) ? CONTACT_PROPERTY_ID_LAST_NAME
                                                                : CONTACT_PROPERTY_ID_FIRST_NAME;
      passes = IsFailed(contact->GetValue(id, name)) || accepts(name);
    }
    if (!passes) contacts->RemoveAt(i, true);
  }
}

result QelContactComparer::Compare(const Qel::Base::Object& a, const Qel::Base::Object& b, int& cmp) const {
  const auto& first = static_cast<const Contact&>(a);
  const auto& second = static_cast<const Contact&>(b);
  cmp = 0;
  switch (m_sortField) {
    case 1: case 0x102014: case 0x102001: case 0x102013: {
      const ContactPropertyId id = m_sortField == 1 || m_sortField == 0x102014 ? CONTACT_PROPERTY_ID_LAST_NAME
                                                                                : CONTACT_PROPERTY_ID_FIRST_NAME;
      String nameA, nameB;
      if (!IsFailed(first.GetValue(id, nameA)) && !IsFailed(second.GetValue(id, nameB))) cmp = nameA.CompareTo(nameB);
      break;
    }
    case 5: case 0x102005: case 0x102020: case 0x102021: case 4: {
      const ContactMultiPropertyId id = m_sortField == 4 ? CONTACT_MPROPERTY_ID_PHONE_NUMBERS
                                                         : CONTACT_MPROPERTY_ID_EMAILS;
      std::vector<String> textsA, textsB;
      multiTexts(first, id, textsA);
      multiTexts(second, id, textsB);
      if (!textsA.empty() || !textsB.empty()) cmp = smallest(textsA).CompareTo(smallest(textsB));
      break;
    }
    default: break;
  }
  return E_SUCCESS;
}
