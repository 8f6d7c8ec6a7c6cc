/*
 * Describes, checks and dispatches calls to named functions that take a list of arguments, using a
 * table of descriptors. A request first passes validateParams, which finds the descriptor and
 * compares each described argument with it, and only then reaches prvHandleRequest. Apart from
 * this, applyGroupToKeys moves integer map keys into or out of a numbered group throughout a
 * nested object.
 */
#include "JexDeviceIPCAdapter.h"

#include <string>
#include <string_view>

#include "JexArrayMap.h"
#include "JexIntArrayMap.h"

bool JexDeviceIPCAdapter::enumFunctions(long& index, const JexIPCFunctionDesc*& desc) const {
  desc = index >= 0 && static_cast<uint32_t>(index) < m_functionCount ? &m_functions[index] : nullptr;
  // Advances even past the end, so a caller starts at 0 and repeats until false. With two
  // functions, indexes 0 and 1 give descriptors and 2 gives null.
  ++index;
  return desc != nullptr;
}

namespace {
// Whether the table's name (NUL-ended) is the given name, read once up to
// the first difference (no length taken of every name in the table).
bool isNamed(const char16_t* entry, std::u16string_view name) {
  for (const char16_t unit : name)
    if (*entry++ != unit) return false;
  // The given name is used up; the table name must end here too, or "ab" would match "abc".
  return *entry == 0;
}
}  // namespace

const JexIPCFunctionDesc* JexDeviceIPCAdapter::getFunctionDescriptor(const JexString& function) const {
  const std::u16string_view name(function.c_str());
  for (uint32_t i = 0; i < m_functionCount; ++i)
    if (isNamed(m_functions[i].name, name)) return &m_functions[i];
  return nullptr;
}

bool JexDeviceIPCAdapter::validateParams(const JexString& function, const JexObject& params, JexError& error) const {
  const JexIPCFunctionDesc* desc = getFunctionDescriptor(function);
  if (!desc) {
    error = JexError(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, JexString(u"unknown function"));
    return false;
  }
  if (params.getType() != JEX_TYPE_LIST) {
    error = JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, JexString(u"arguments need to be passed as a list"));
    return false;
  }
  JexObjectList list(params);
  // Arguments beyond the described ones are not checked and do not cause an error.
  for (uint32_t i = 0; i < desc->paramCount && i < JEX_IPC_MAX_PARAMS; ++i) {
    const JexIPCParamDesc& slot = desc->params[i];
    if (slot.type == JEX_IPC_ANY_TYPE) continue;
    // A missing argument counts as null: with three slots and two arguments, the third passes only
    // if its slot allows null or takes any type.
    const JexObject value = i < list.getSize() ? list.getAt(i) : JexObject();
    if (value.isNull()) {
      if (slot.nullAllowed) continue;
      JexString text(u"");
      text.format(u"argument %d cannot be null", static_cast<int>(i + 1));
      error = JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, text);
      return false;
    }
    if (static_cast<uint32_t>(value.getType()) != slot.type) {
      JexString text(u"");
      text.format(u"argument %d is the wrong type", static_cast<int>(i + 1));
      error = JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, text);
      return false;
    }
  }
  return true;
}

JexError JexDeviceIPCAdapter::handleRequest(const JexString& function, const JexObject& params, JexObject& out) {
  JexError error;
  if (!validateParams(function, params, error)) return error;
  // Validation has already made sure that params is a list.
  return prvHandleRequest(function, JexObjectList(params), out);
}

JexError JexDeviceIPCAdapter::prvHandleRequest(const JexString&, const JexObjectList&, JexObject&) {
  return JexError(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, JexString(u"not implemented"));
}

// Works in place and walks down through lists and maps. low and high bound the key without its
// group, in both directions.
void JexDeviceIPCAdapter::applyGroupToKeys(JexObject& object, uint32_t group, bool removeGroup, uint32_t low, uint32_t high) {
  if (object.isNull()) return;
  const uint32_t base = group * 1024;
  switch (object.getType()) {
    case JEX_TYPE_LIST: {
      JexObjectList list(object);
      for (uint32_t i = 0; i < list.getSize(); ++i) {
        JexObject element = list.getAt(i);
        applyGroupToKeys(element, group, removeGroup, low, high);
      }
      break;
    }
    case JEX_TYPE_MAP: {
      JexArrayMap map(object);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        JexObject key = map.getKeyAt(i);
        JexObject value = map.getAt(i);
        applyGroupToKeys(key, group, removeGroup, low, high);
        applyGroupToKeys(value, group, removeGroup, low, high);
      }
      break;
    }
    case JEX_TYPE_INT_MAP: {
      JexIntArrayMap map(object);
      for (int32_t i = 0; i < map.getSize(); ++i) {
        const uint32_t key = static_cast<uint32_t>(map.getKeyAt(i));
        // With group 2 the base is 2048: for low 1 and high 100, key 5 becomes 2053, and removal
        // masks 2053 back to 5. Keys outside the range stay as they are.
        if (removeGroup && key >= low + base && key <= high + base) map.putKeyAt(i, static_cast<int32_t>(key & 0x3FF));
        else if (!removeGroup && key >= low && key <= high) map.putKeyAt(i, static_cast<int32_t>(key + base));
        JexObject value = map.getAt(i);
        // Values are walked whether or not their own key changed.
        applyGroupToKeys(value, group, removeGroup, low, high);
      }
      break;
    }
    default:
      break;
  }
}
