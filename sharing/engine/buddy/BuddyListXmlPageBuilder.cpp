#include "buddy/BuddyListXmlPageBuilder.h"

#include "buddy/UserInfo.h"

using Qel::Base::String;

namespace {

String Escaped(const String& text)
{
    String out(text);
    out.Replace(String(L"&"), String(L"&amp;"));
    out.Replace(String(L"<"), String(L"&lt;"));
    out.Replace(String(L">"), String(L"&gt;"));
    return out;
}

}  // namespace

result BuddyListXmlPageBuilder::Initialize()
{
    text_.Clear();
    result r = text_.Append(L"<buddyListReq>");
    if (!IsFailed(r)) r = text_.Append(L"<userList>");
    return r;
}

result BuddyListXmlPageBuilder::AddItem(const UserInfo& entry)
{
    result r = text_.Append(L"<userInfo>");
    if (!IsFailed(r)) r = AppendNode(String(L"index"), entry.GetIndex());
    if (!IsFailed(r)) r = AppendNode(String(L"email"), entry.GetEmailText());
    if (!IsFailed(r)) r = AppendNode(String(L"phoneNumber"), entry.GetPhoneText());
    if (!IsFailed(r)) r = text_.Append(L"</userInfo>");
    return r;
}

result BuddyListXmlPageBuilder::AppendNode(const String& name, const String& text)
{
    String node(L"<");
    node.Append(name);
    node.Append(L">");
    node.Append(Escaped(text));
    node.Append(L"</");
    node.Append(name);
    node.Append(L">");
    return text_.Append(node);
}

result BuddyListXmlPageBuilder::AppendNode(const String& name, int value)
{
    String number;
    number.Format(16, L"%d", value);
    return AppendNode(name, number);
}

result BuddyListXmlPageBuilder::Finalize() { return text_.Append(L"</userList> </buddyListReq>"); }

result BuddyListXmlPageBuilder::ToString(String& out) const
{
    out = text_;
    return E_SUCCESS;
}
