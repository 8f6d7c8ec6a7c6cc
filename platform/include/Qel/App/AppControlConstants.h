/*
 * Gives the wide-character names under which an application control is looked up, started and
 * answered. A caller passes a control id and an operation id to AppManager::FindAppControlN, which
 * yields a control only when a provider is registered or listed for that pair. The same texts can
 * stand written out in the host's appcontrols.txt, so changing one here stops such lines from
 * matching. The constants are inline, so each has one definition however many sources include
 * them.
 */
#pragma once
// Ids, operations and result texts of the application controls. Arguments
// and results travel as "key:value" strings; result element 0 is one of
// the APPCONTROL_RESULT_ texts.

namespace Qel { namespace App {

// Controls.
inline constexpr const wchar_t* APPCONTROL_BROWSER = L"qel.appcontrol.BROWSER";
inline constexpr const wchar_t* APPCONTROL_MEDIA = L"qel.appcontrol.MEDIA";
// With OPERATION_CAPTURE this id matches the sample line in AppManager.h: the answer then holds
// "Succeeded" as element 0 and "/Media/Images/a.jpg" as element 1.
inline constexpr const wchar_t* APPCONTROL_CAMERA = L"qel.appcontrol.CAMERA";
inline constexpr const wchar_t* APPCONTROL_CONTACT = L"qel.appcontrol.CONTACT";
inline constexpr const wchar_t* APPCONTROL_CALENDAR = L"qel.appcontrol.CALENDAR";
inline constexpr const wchar_t* APPCONTROL_CALL = L"qel.appcontrol.CALL";
inline constexpr const wchar_t* APPCONTROL_MESSAGE = L"qel.appcontrol.MESSAGE";
inline constexpr const wchar_t* APPCONTROL_EMAIL = L"qel.appcontrol.EMAIL";
inline constexpr const wchar_t* APPCONTROL_SETTINGS = L"qel.appcontrol.SETTINGS";
inline constexpr const wchar_t* APPCONTROL_AUDIO = L"qel.appcontrol.AUDIO";
inline constexpr const wchar_t* APPCONTROL_VIDEO = L"qel.appcontrol.VIDEO";
inline constexpr const wchar_t* APPCONTROL_IMAGE = L"qel.appcontrol.IMAGE";
inline constexpr const wchar_t* APPCONTROL_SIGNIN = L"qel.appcontrol.SIGNIN";
// This text is the sign-in id plus a suffix, so a prefix test would take one for the other;
// compare whole ids.
inline constexpr const wchar_t* APPCONTROL_SIGNIN_TEMP = L"qel.appcontrol.SIGNIN.TEMP";

// Providers.
inline constexpr const wchar_t* APPCONTROL_PROVIDER_BROWSER = L"qel.appcontrol.provider.browser";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_CALL = L"qel.appcontrol.provider.call";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_EMAIL = L"qel.appcontrol.provider.email";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_MESSAGE = L"qel.appcontrol.provider.message";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_SETTINGS = L"qel.appcontrol.provider.settings";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_IMAGE = L"qel.appcontrol.provider.image";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_IMAGE_EDITOR = L"qel.appcontrol.provider.imageeditor";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_VIDEO = L"qel.appcontrol.provider.video";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_SIGNIN = L"qel.appcontrol.provider.signin";

// Operations of the controls.
inline constexpr const wchar_t* OPERATION_DEFAULT = L"qel.appcontrol.operation.DEFAULT";
inline constexpr const wchar_t* OPERATION_PICK = L"qel.appcontrol.operation.PICK";
inline constexpr const wchar_t* OPERATION_CAPTURE = L"qel.appcontrol.operation.CAPTURE";
inline constexpr const wchar_t* OPERATION_PLAY = L"qel.appcontrol.operation.PLAY";
// Differs from APPCONTROL_OPERATION_VIEW only in the case of the last word, as OPERATION_PLAY does
// from APPCONTROL_OPERATION_PLAY, so the two sets are not interchangeable as exact texts.
inline constexpr const wchar_t* OPERATION_VIEW = L"qel.appcontrol.operation.VIEW";
inline constexpr const wchar_t* OPERATION_EDIT = L"qel.appcontrol.operation.EDIT";

// Operations of the providers.
inline constexpr const wchar_t* APPCONTROL_OPERATION_VIEW = L"qel.appcontrol.operation.view";
// The text ends in "default", not "call", and differs from OPERATION_DEFAULT only in case.
inline constexpr const wchar_t* APPCONTROL_OPERATION_CALL = L"qel.appcontrol.operation.default";
inline constexpr const wchar_t* APPCONTROL_OPERATION_COMPOSE = L"qel.appcontrol.operation.compose";
inline constexpr const wchar_t* APPCONTROL_OPERATION_PLAY = L"qel.appcontrol.operation.play";
inline constexpr const wchar_t* APPCONTROL_OPERATION_CROP = L"qel.appcontrol.operation.crop";
// The sign-in and sign-out texts end in capitals, unlike the others in this group.
inline constexpr const wchar_t* APPCONTROL_OPERATION_SIGNIN = L"qel.appcontrol.operation.SIGNIN";
inline constexpr const wchar_t* APPCONTROL_OPERATION_SIGNOUT = L"qel.appcontrol.operation.SIGNOUT";

// Result texts (element 0 of a result list).
inline constexpr const wchar_t* APPCONTROL_RESULT_SUCCEEDED = L"Succeeded";
inline constexpr const wchar_t* APPCONTROL_RESULT_CANCELED = L"Canceled";
// Separate from the code that AppControl::Start returns: a start can give E_SUCCESS and its
// listener still receive this text later.
inline constexpr const wchar_t* APPCONTROL_RESULT_FAILED = L"Failed";

}}  // namespace Qel::App
