#include "JexDeviceIPCDeviceAdapter.h"

#include "JexClientContext.h"
#include "JexDateTime.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceSystemServices.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
const JexIPCFunctionDesc g_deviceFunctionDefs[] = {
    {u"BrowseURL", 1, {{JEX_TYPE_STRING, 0}}},
    {u"MakeVoiceCall", 1, {{JEX_TYPE_STRING, 0}}},
    {u"SendSMS", 1, {{JEX_TYPE_STRING, 0}}},
    {u"GetFile", 1, {{JEX_TYPE_STRING, 1}}},
    {u"GetFileList", 3, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_BOOLEAN, 1}, {JEX_TYPE_INT, 1}}},
    {u"DeleteFile", 1, {{JEX_TYPE_STRING, 1}}},
    {u"HasFeature", 1, {{JEX_TYPE_INT, 0}}},
    {u"OpenFileInViewer", 1, {{JEX_TYPE_STRING, 0}}},
    {u"SetFastDormancyEnabled", 1, {{JEX_TYPE_BOOLEAN, 0}}},
    {u"NotifyNetworkActivity", 0, {}},
};
const char16_t* const kSpecialFolders[] = {u"JEX_FOLDER_AUDIO", u"JEX_FOLDER_VIDEO", u"JEX_FOLDER_PHOTO", u"JEX_FOLDER_ROOT",
                                           u"JEX_FOLDER_RECENT"};

JexError error(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

std::u16string lowerAscii(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// Whether path lies in root (or is it); the root's first part matches
// without regard to case, as the platform's root names do.
bool within(const std::u16string& path, const std::u16string& root) {
  if (path.size() < root.size()) return false;
  const size_t split = root.find(u'/', 1);
  const size_t head = split == std::u16string::npos ? root.size() : split;
  if (lowerAscii(path.substr(0, head)) != lowerAscii(root.substr(0, head))) return false;
  if (path.compare(head, root.size() - head, root, head, root.size() - head) != 0) return false;
  return path.size() == root.size() || path[root.size()] == u'/';
}
}  // namespace

JexDeviceIPCDeviceAdapter::JexDeviceIPCDeviceAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Device")), m_roots({u"/Media"}) {
  setFunctionTable(g_deviceFunctionDefs, sizeof g_deviceFunctionDefs / sizeof g_deviceFunctionDefs[0]);
}

std::u16string JexDeviceIPCDeviceAdapter::canonicalPath(const std::u16string& path) {
  if (path.empty() || path[0] != u'/') return std::u16string();
  std::u16string out;
  for (size_t start = 1; start <= path.size();) {
    size_t end = path.find(u'/', start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string part = path.substr(start, end - start);
    if (part == u"..") return std::u16string();
    if (!part.empty() && part != u".") out += u"/" + part;
    start = end + 1;
  }
  return out.empty() ? std::u16string(u"/") : out;
}

bool JexDeviceIPCDeviceAdapter::isSpecialPath(const std::u16string& path) {
  for (const char16_t* name : kSpecialFolders)
    if (path.compare(0, std::char_traits<char16_t>::length(name), name) == 0) return true;
  return false;
}

JexIntArrayMap JexDeviceIPCDeviceAdapter::createIPCFileDescriptor(JexAbstractFile* file) {
  JexIntArrayMap record;
  record.put(JEX_IPC_KEY_FILE_PATH, file->getFullFileName());
  const bool folder = file->isDirectory();
  record.putBoolean(JEX_IPC_KEY_FILE_IS_FOLDER, folder);
  if (!folder) record.putLong(JEX_IPC_KEY_FILE_SIZE, file->getSize());
  JexDateTime created, modified, accessed;
  if (file->getFileTime(&created, &modified, &accessed)) record.put(JEX_IPC_KEY_FILE_MOD_DATE, modified);
  return record;
}

JexError JexDeviceIPCDeviceAdapter::checkPath(const JexObject& argument, std::u16string& path) const {
  if (!isTrustedRequest()) return refusedToPeer();
  if (argument.getType() != JEX_TYPE_STRING) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"a file path is required");
  const std::u16string given(JexString(argument).c_str());
  if (isSpecialPath(given)) return error(JEX_IPC_ERR_IPC, JEX_E_UNSUPPORTED, u"failed to obtain special file manager");
  path = canonicalPath(given);
  bool allowed = false;
  for (const std::u16string& root : m_roots) allowed = allowed || (!path.empty() && within(path, root));
  // The engine's own files are never served, whatever the roots say.
  if (allowed && m_context) {
    const std::u16string data = canonicalPath(std::u16string(m_context->getRootDataFilePath().c_str()));
    if (!data.empty() && (within(path, data) || within(data, path))) allowed = false;
  }
  if (!allowed) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"the path is outside the shared folders");
  return JexError::ok();
}

JexError JexDeviceIPCDeviceAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) {
  const std::u16string name(function.c_str());
  // Listings of connections that have gone are dropped.
  for (auto it = m_listings.begin(); it != m_listings.end();)
    it = JexDeviceIPCConnection::fromHandle(it->first) ? std::next(it) : m_listings.erase(it);
  if (name == u"BrowseURL" || name == u"MakeVoiceCall" || name == u"SendSMS") {
    const JexString text(params.getAt(0));
    if (name == u"BrowseURL") JexInvokeSystemSrvcShowURLInBrowser(m_context, text);
    else if (name == u"MakeVoiceCall") JexInvokeSystemSrvcMakeVoiceCall(m_context, text);
    else JexInvokeSystemSrvcSendSMS(m_context, text);
    return JexError::ok();
  }
  if (name == u"GetFile" || name == u"GetFileList" || name == u"DeleteFile") {
    std::u16string path;
    JexError refused = checkPath(params.getAt(0), path);
    if (refused.getCode() != 0) return refused;
    if (name == u"GetFile") return getFile(path, out);
    if (name == u"DeleteFile") return deleteFile(path);
    return getFileList(path, params.getAt(1), params.getAt(2), out);
  }
  if (name == u"HasFeature") {
    const int32_t id = params.getIntAt(0, -1);
    if (id != 0) {
      JexString text(u"");
      text.format(u"unknown feature id %d", static_cast<int>(id));
      return JexError(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, text);
    }
    out = JexBoolean(JexHaveTimeZone(m_context));
    return JexError::ok();
  }
  if (name == u"OpenFileInViewer") {
    const JexResult r = JexInvokeSystemSrvcOpenFileInViewer(m_context, JexString(params.getAt(0)));
    if (r != JEX_S_OK) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"opening a file in its viewer is not supported"));
    return JexError::ok();
  }
  if (name == u"SetFastDormancyEnabled") {
    const JexResult r = JexInvokeSystemSrvcSetFastDormancyEnabled(m_context, params.getBooleanAt(0, false));
    if (r != JEX_S_OK) return JexError(JEX_IPC_ERR_IPC, r, JexString(u"failed to set fast dormancy"));
    out = JexObject();
    return JexError::ok();
  }
  if (name == u"NotifyNetworkActivity") {
    if (JexLogger* log = JexLogger::getLogger("IPC.Device")) log->trace("Device.NotifyNetworkActivity");
    const JexResult r = JexNotifyNetworkActivity(m_context);
    if (r != JEX_S_OK) return JexError(JEX_IPC_ERR_FAILED, r, JexString(u"notify network activity failed"));
    return JexError::ok();
  }
  return JexDeviceIPCAdapter::prvHandleRequest(function, params, out);
}

JexError JexDeviceIPCDeviceAdapter::getFile(const std::u16string& path, JexObject& out) {
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  if (!file) return error(JEX_IPC_ERR_IPC, JEX_E_FILE_OR_DIRECTORY_NOT_FOUND, u"failed to allocate file object");
  if (!file->exists()) return error(JEX_IPC_ERR_IPC, JEX_E_FILE_OR_DIRECTORY_NOT_FOUND, u"the specified path does not exist");
  out = createIPCFileDescriptor(file.get());
  return JexError::ok();
}

JexError JexDeviceIPCDeviceAdapter::getFileList(const std::u16string& path, const JexObject& first, const JexObject& count,
                                                JexObject& out) {
  std::unique_ptr<JexAbstractFile>& listing = m_listings[getCurrentConnection()];
  if (!listing || lowerAscii(std::u16string(listing->getFullFileName().c_str())) != lowerAscii(path))
    listing.reset(JexAbstractFile::instantiate(path.c_str()));
  if (!listing) return error(JEX_IPC_ERR_IPC, JEX_E_FILE_OR_DIRECTORY_NOT_FOUND, u"failed to allocate file object");
  if (!listing->exists()) return error(JEX_IPC_ERR_IPC, JEX_E_FILE_OR_DIRECTORY_NOT_FOUND, u"the specified path does not exist");
  const bool restart = first.getType() != JEX_TYPE_BOOLEAN || JexBoolean(first).getValue();
  const int32_t limit = count.getType() == JEX_TYPE_INT ? JexInteger(count).getValue() : 0;
  JexObjectList list;
  if (limit >= 0) {
    int32_t listed = 0;
    std::unique_ptr<JexAbstractFile> child(restart ? listing->getFirstChildFile() : listing->getNextChildFile());
    while (child && (limit == 0 || listed < limit)) {
      list.add(createIPCFileDescriptor(child.get()));
      ++listed;
      child.reset(limit == 0 || listed < limit ? listing->getNextChildFile() : nullptr);
    }
  }
  out = list;
  return JexError::ok();
}

JexError JexDeviceIPCDeviceAdapter::deleteFile(const std::u16string& path) {
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  if (!file) return error(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY, u"failed to allocate file object");
  if (!file->exists()) return error(JEX_IPC_ERR_IPC, JEX_E_FILE_OR_DIRECTORY_NOT_FOUND, u"the specified file does not exist");
  // The roots themselves stay.
  for (const std::u16string& root : m_roots)
    if (lowerAscii(path) == lowerAscii(root)) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"a shared folder cannot be deleted");
  if (!file->deleteFile(true)) return JexError(JEX_IPC_ERR_FAILED, file->getLastErrorCode(), JexString(u"failed to delete file"));
  return JexError::ok();
}
