#pragma once
// The messenger's server API as the client sees it: one class-level
// operation per REST call. Each builds one server-call task (URL, method,
// server family, query arguments, body), attaches the caller's bean,
// requester and request id and starts it through its queue; the result
// reaches the requester later on the main thread. Main thread only.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"

class IHttpCallBack;
class ResultBean;

class SMSNetwork {
public:
    using String = Qel::Base::String;
    using IList = Qel::Base::Collection::IList;
    using ArrayList = Qel::Base::Collection::ArrayList;
    using HashMap = Qel::Base::Collection::HashMap;
    using ByteBuffer = Qel::Base::ByteBuffer;
    using Cb = IHttpCallBack*;
    using Bean = ResultBean*;
    // Who waits for a call: the user, or nobody on screen (a sync's buddy
    // pictures and their re-asks, a chat's thumbnails and map pictures),
    // whose calls go on the background lane.
    enum class Lane { USER, BACKGROUND };

    static result GetQMRServerAddress(Cb cb, Bean bean, long id, int sync);
    static result GetQMRServerAddressSecond(Cb cb, Bean bean, long id, const String& countryCallingCode,
                                            const String& phoneNumber, int sync);
    static result GetQMRServerAddressThird(Cb cb, Bean bean, long id, const String& countryCallingCode,
                                           const String& phoneNumber);
    static result RegistertoQMRServer(Cb cb, Bean bean, long id);
    static result DeregisterfromQMRServer(Cb cb, Bean bean, long id);
    static result UploadAddressList(Cb cb, Bean bean, long id, const String& mode, IList* list);
    static result GetBuddyList(Cb cb, Bean bean, long id, const String& timestamp, const String& startIdx,
                               const String& count, const String& mode);
    static result GetAllBuddy(Cb cb, Bean bean, long id, const String& timestamp, const String& startIdx,
                              const String& count, const String& mode);
    static result GetBuddyProfile(Cb cb, Bean bean, long id, const String& buddyId, const String& timestamp);
    static result GetBuddyProfileImage(Cb cb, Bean bean, long id, const String& buddyId, const String& size,
                                       Lane lane = Lane::USER);
    static result AddBuddy(Cb cb, Bean bean, long id, IList* list);
    static result GetBlockBuddyList(Cb cb, Bean bean, long id, const String& startIdx, const String& count);
    static result BlockBuddy(Cb cb, Bean bean, long id, const String& buddyId);
    static result UnBlockBuddy(Cb cb, Bean bean, long id, const String& buddyId);
    static result UpdateUserProfile(Cb cb, Bean bean, long id, const String& name, const String& status,
                                    const String& birthday, const String& email, const String& accountEmail);
    static result UpdateUserProfileImage(Cb cb, Bean bean, long id, ByteBuffer* image, const String& kind);
    static result DeleteUserProfileImage(Cb cb, Bean bean, long id);
    static result GetUnReadMessagesList(Cb cb, Bean bean, long id, const String& startIdx, const String& count,
                                        const String& sessionId);
    static result GetUnReadMessage(Cb cb, Bean bean, long id, const String& messageId);
    static result GetAllUnReadMessages(Cb cb, Bean bean, long id, const String& startIdx, const String& count,
                                       const String& sessionId);
    static result SetReadMessages(Cb cb, Bean bean, long id, IList* list);
    static result UploadRelationship(Cb cb, Bean bean, long id, ArrayList* list);
    static result GetVersion(Cb cb, Bean bean, long id, int sync);
    static result GetVersionInformation(Cb cb, Bean bean, long id, int sync);
    static result GetUserPrivacy(Cb cb, Bean bean, long id, const String& type, const String& buddyId);
    static result SetUserPrivacy(Cb cb, Bean bean, long id, const String& privacy, const String& value);
    static result GetInteractionHideList(Cb cb, Bean bean, long id, const String& startIdx, const String& count);
    static result SetInteractionHide(Cb cb, Bean bean, long id, IList* list);
    static result GetInteraction(Cb cb, Bean bean, long id, const String& timezone, const String& week,
                                 const String& startIdx, const String& count);
    static result UploadFile(Cb cb, Bean bean, long id, const String& fileName, const String& fileSize,
                             const String& filePart, const String& kind, ByteBuffer* data, const String& contentType);
    static result UploadFile(Cb cb, Bean bean, long id, const String& serverUrl, const String& fileName,
                             const String& fileSize, const String& filePart, const String& kind, ByteBuffer* data,
                             const String& contentType);
    static result DownLoadFile(Cb cb, Bean bean, long id, const String& serverUrl, const String& buddyId,
                               const String& fileName, const String& size, Lane lane = Lane::USER);
    static result GetFileSize(Cb cb, Bean bean, long id, const String& buddyId, const String& fileName,
                              const String& text3, const String& text4, const String& size);
    static result Translate(Cb cb, Bean bean, long id, const String& text, const String& source, const String& target);
    static result Translate(Cb cb, Bean bean, long id, ArrayList& texts, const String& source, const String& target);
    static result Translate(Cb cb, Bean bean, long id, const String& text, const String& target);
    static result Translate(Cb cb, Bean bean, long id, ArrayList& texts, const String& target);
    static result StaticMaps(Cb cb, Bean bean, long id, const String& center, const String& zoom, const String& size,
                             const String& format, const String& mapType, const String& mobile,
                             const String& language, const String& markers, const String& path,
                             const String& visible, const String& sensor, Lane lane = Lane::USER);
    static result GetSMSAuthToken(Cb cb, Bean bean, long id, const String& countryCallingCode,
                                  const String& phoneNumber, HashMap* headers);
    static result SendSMS(Cb cb, Bean bean, long id, const String& countryCallingCode, const String& phoneNumber,
                          const String& authNum, HashMap* headers);
};
