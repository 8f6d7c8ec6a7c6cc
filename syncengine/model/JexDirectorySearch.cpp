#include "JexDirectorySearch.h"

JexString JexContactRequestbase::toString() const {
  if (isNull() || !hasAccountPassword()) return JexIntArrayMap::toString();
  JexIntArrayMap shown(JexIntArrayMap(*this).deepClone());
  shown.put(JEX_KEY_SEARCH_ACCOUNT_PASSWORD, JexString(u"********"));
  return shown.toString();
}
