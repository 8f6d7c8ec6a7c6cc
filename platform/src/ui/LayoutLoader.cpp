/*
 * Turns an XML layout, found by its resource id, into live controls on a form or popup the caller
 * supplies. Both loaders take the same path: ReadLayout checks the id, then finds and parses the
 * file; the root's attributes configure the form or popup; BuildChildren then adds the controls,
 * and MakeControl calls back into it for panels. Shown and Picture read through the shared
 * g_strings pointer, so they need a StringTableScope alive around them. A child that cannot be
 * built stops the load, and its result code travels up to the caller.
 */
#include "ui/LayoutLoader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Qel/App/AppResource.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/SlidableList.h"
#include "Qel/Ui/Controls/Progress.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Controls/TextBox.h"

namespace Qel { namespace Ui {

using namespace Controls;
using Graphics::Color;
using Graphics::Rectangle;

namespace {

// Attribute access on one element.
class Node {
public:
    explicit Node(xmlNode* node) : node_(node) {}
    std::string Name() const { return reinterpret_cast<const char*>(node_->name); }
    bool Has(const char* attr) const { return xmlHasProp(node_, reinterpret_cast<const xmlChar*>(attr)) != nullptr; }
    std::string Text(const char* attr, const std::string& fallback = std::string()) const {
        // xmlGetProp returns a newly allocated copy, so it is copied into the string and then
        // released with xmlFree. An attribute that is present but empty yields an empty string,
        // not the fallback.
        xmlChar* v = xmlGetProp(node_, reinterpret_cast<const xmlChar*>(attr));
        if (!v) return fallback;
        std::string s(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }
    // Decimal or 0x-prefixed hexadecimal; false when present but not a number.
    bool Int(const char* attr, long& out, long fallback) const {
        if (!Has(attr)) {
            out = fallback;
            return true;
        }
        std::string s = Text(attr);
        char* end = nullptr;
        // Base 0 takes the radix from the prefix: "20" gives 20, "0x1F" gives 31, and a leading
        // zero means octal, so "010" gives 8. The end pointer must reach the terminator: "12px"
        // leaves 12 in out but returns false, as does an empty attribute.
        out = std::strtol(s.c_str(), &end, 0);
        return !s.empty() && end && *end == '\0';
    }
    bool Flag(const char* attr, bool fallback) const {
        if (!Has(attr)) return fallback;
        std::string s = Text(attr);
        // The fallback serves a missing attribute alone. Any other spelling counts as false, so
        // itemDivider="on" turns the divider off even though its fallback is true.
        return s == "true" || s == "1" || s == "yes";
    }
    // "#RRGGBB" or "#AARRGGBB".
    bool ColorOf(const char* attr, Color& out) const {
        if (!Has(attr)) return false;
        std::string s = Text(attr);
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        char* end = nullptr;
        unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
        if (!end || *end) return false;
        // "#FF8000" has 7 characters and passes 0xFF8000 with false; "#80FF8000" has 9 and passes
        // 0x80FF8000 with true. On every refusal above, out stays as it was, and callers then keep
        // the control's own colour.
        out = Color(static_cast<std::uint32_t>(v), s.size() == 9);
        return true;
    }
    xmlNode* Raw() const { return node_; }

private:
    xmlNode* node_;
};

struct BuildError {
    result code = E_SUCCESS;
};

HorizontalAlignment AlignOf(const std::string& s) {
    if (s == "center") return ALIGNMENT_CENTER;
    if (s == "right") return ALIGNMENT_RIGHT;
    return ALIGNMENT_LEFT;
}

// Reads x, y, width and height; E_INVALID_FORMAT for a bad number.
bool BoundsOf(const Node& n, Rectangle& r) {
    long x, y, w, h;
    // Missing attributes count as 0. A negative x or y is accepted, but a negative width or height
    // is refused, and r is written just when all four values pass.
    if (!n.Int("x", x, 0) || !n.Int("y", y, 0) || !n.Int("width", w, 0) || !n.Int("height", h, 0)) return false;
    if (w < 0 || h < 0) return false;
    r = Rectangle(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    return true;
}

Base::String Str(const std::string& utf8) { return Base::String::FromUtf8(utf8); }

// The package's string table while a layout loads: the application's, or
// one read straight from the resource folder when no application runs.
App::AppResource* g_strings = nullptr;
// Dereferences without a check, so a StringTableScope must be alive.
App::AppResource& Strings() { return *g_strings; }

// A text shown to the user: "@IDS_NAME" is the string of that id in the
// package's string table (empty when it has none), "@@..." a literal "@...".
Base::String Shown(const Node& n, const char* attr) {
    std::string value = n.Text(attr);
    // A lone "@" is too short to name an id and is shown as it is. "@IDS_OK" looks up "IDS_OK",
    // while "@@home" loses its first sign and shows "@home".
    if (value.size() > 1 && value[0] == '@') {
        if (value[1] == '@') return Str(value.substr(1));
        Base::String text;
        // The result is not looked at: when the lookup fails, text is still the empty string.
        Strings().GetString(Str(value.substr(1)), text);
        return text;
    }
    return Str(value);
}

// A picture of the package's resource folder, or null.
std::unique_ptr<Graphics::Bitmap> Picture(const Node& n, const char* attr) {
    if (!n.Has(attr)) return nullptr;
    // The unique_ptr takes over the bitmap, so it lives only as long as the caller's if statement.
    // Label::SetBackgroundBitmap makes its own copy for that reason.
    return std::unique_ptr<Graphics::Bitmap>(Strings().GetBitmapN(Str(n.Text(attr))));
}

// Declared ahead because it and MakeControl call each other when panels are nested.
result BuildChildren(Container& parent, xmlNode* first);

// Makes the control an element describes, or null with the error set.
Control* MakeControl(const Node& n, result& r) {
    Rectangle rect;
    if (!BoundsOf(n, rect)) {
        r = E_INVALID_FORMAT;
        return nullptr;
    }
    const std::string kind = n.Name();
    // Scratch numbers whose meaning changes from branch to branch, such as style, limit or
    // minimum.
    long a = 0, b = 0, c = 0;
    r = E_SUCCESS;
    // Owns the control from the moment it is made, so each return of null below also deletes it.
    // Some branches go on calling setters after r has failed; the check behind the chain then
    // drops the control.
    std::unique_ptr<Control> made;
    if (kind == "label") {
        auto* l = new Label();
        made.reset(l);
        r = l->Construct(rect, Shown(n, "text"));
        // SetTextConfig refuses a size of 0 or less and its result becomes r, so textSize="0"
        // fails the label and with it the load.
        if (n.Int("textSize", a, Label::DEFAULT_TEXT_SIZE) && !IsFailed(r))
            r = l->SetTextConfig(static_cast<int>(a), n.Flag("bold", false) ? LABEL_TEXT_STYLE_BOLD : LABEL_TEXT_STYLE_NORMAL);
        l->SetTextHorizontalAlignment(AlignOf(n.Text("align", "left")));
        Color color;
        if (n.ColorOf("color", color)) l->SetTextColor(color);
        if (auto picture = Picture(n, "bitmap")) l->SetBackgroundBitmap(*picture);
    } else if (kind == "button") {
        auto* btn = new Button();
        made.reset(btn);
        r = btn->Construct(rect, Shown(n, "text"));
        // Without the attribute the id is -1. A malformed one replaces the result of Construct
        // with E_INVALID_FORMAT.
        if (!n.Int("actionId", a, -1)) r = E_INVALID_FORMAT;
        btn->SetActionId(static_cast<int>(a));
        if (auto picture = Picture(n, "normalBitmap")) btn->SetNormalBackgroundBitmap(*picture);
        if (auto picture = Picture(n, "pressedBitmap")) btn->SetPressedBackgroundBitmap(*picture);
    } else if (kind == "checkbutton") {
        auto* cb = new CheckButton();
        made.reset(cb);
        if (!n.Int("style", a, 0) || !n.Int("checkedAction", b, -1) || !n.Int("uncheckedAction", c, -1)) r = E_INVALID_FORMAT;
        else r = cb->Construct(rect, static_cast<CheckButtonStyle>(a), BACKGROUND_STYLE_DEFAULT, false, Shown(n, "text"));
        cb->SetActionId(static_cast<int>(b), static_cast<int>(c));
        cb->SetSelected(n.Flag("checked", false));
    } else if (kind == "editfield") {
        auto* e = new EditField();
        made.reset(e);
        // The mere presence of "title" is passed to Construct, so title="" counts as well.
        if (!n.Int("style", a, 0) || !n.Int("limit", b, 100)) r = E_INVALID_FORMAT;
        else r = e->Construct(rect, static_cast<EditFieldStyle>(a), INPUT_STYLE_OVERLAY, n.Has("title"), static_cast<int>(b));
        e->SetGuideText(Shown(n, "guide"));
        e->SetTitleText(Shown(n, "title"));
        // The result of SetText counts: a text the field refuses fails the whole control. A
        // missing attribute skips the call.
        if (!IsFailed(r) && n.Has("text")) r = e->SetText(Shown(n, "text"));
    } else if (kind == "editarea" || kind == "expandableeditarea") {
        // Both numbers are read for both kinds, so a malformed maxLines also fails a plain
        // editarea, which does not use it. Nothing has been made yet, which allows the direct
        // return.
        if (!n.Int("limit", b, 1000) || !n.Int("maxLines", c, 10)) {
            r = E_INVALID_FORMAT;
            return nullptr;
        }
        TextEditBase* e = nullptr;
        if (kind == "editarea") {
            auto* area = new EditArea();
            made.reset(area);
            e = area;
            r = area->Construct(rect, INPUT_STYLE_OVERLAY, static_cast<int>(b));
        } else {
            auto* area = new ExpandableEditArea();
            made.reset(area);
            e = area;
            r = area->Construct(rect, EXPANDABLE_EDIT_AREA_STYLE_NORMAL, INPUT_STYLE_OVERLAY, static_cast<int>(c));
            // Construct takes the line count here instead of the limit, so the limit is set
            // separately, before the initial text goes in.
            if (!IsFailed(r)) r = area->SetLimitLength(static_cast<int>(b));
        }
        e->SetGuideText(Shown(n, "guide"));
        if (!IsFailed(r) && n.Has("text")) r = e->SetText(Shown(n, "text"));
    } else if (kind == "textbox") {
        auto* t = new TextBox();
        made.reset(t);
        r = t->Construct(rect, n.Flag("border", true) ? TEXT_BOX_BORDER_ROUNDED : TEXT_BOX_BORDER_NONE);
        t->SetText(Shown(n, "text"));
    } else if (kind == "searchbar") {
        auto* s = new SearchBar();
        made.reset(s);
        r = s->Construct(rect);
        s->SetGuideText(Shown(n, "guide"));
    } else if (kind == "panel" || kind == "scrollpanel") {
        Panel* p = kind == "panel" ? new Panel() : new ScrollPanel();
        made.reset(p);
        // The cast makes the call use ScrollPanel's own Construct rather than the one found
        // through a Panel pointer.
        r = kind == "panel" ? p->Construct(rect) : static_cast<ScrollPanel*>(p)->Construct(rect);
        // The children go in before the panel itself has a parent. A failing child fails the
        // panel, and the error climbs through each level of nesting.
        if (!IsFailed(r)) r = BuildChildren(*p, n.Raw()->children);
    } else if (kind == "listview") {
        auto* l = new ListView();
        made.reset(l);
        r = l->Construct(rect, n.Flag("itemDivider", true), n.Flag("fastScroll", false));
        l->SetTextOfEmptyList(Shown(n, "emptyText"));
    } else if (kind == "slidablelist") {
        auto* l = new SlidableList();
        made.reset(l);
        r = l->Construct(rect, CUSTOM_LIST_STYLE_NORMAL, n.Flag("itemDivider", true));
        l->SetTextOfEmptyList(Shown(n, "emptyText"));
    } else if (kind == "groupedlistview") {
        auto* l = new GroupedListView();
        made.reset(l);
        if (!n.Int("style", a, 0)) r = E_INVALID_FORMAT;
        else r = l->Construct(rect, static_cast<GroupedListViewStyle>(a), n.Flag("itemDivider", true), n.Flag("fastScroll", false));
        l->SetTextOfEmptyList(Shown(n, "emptyText"));
    } else if (kind == "iconlistview") {
        auto* l = new IconListView();
        made.reset(l);
        if (!n.Int("itemWidth", a, 100) || !n.Int("itemHeight", b, 100)) r = E_INVALID_FORMAT;
        else r = l->Construct(rect, Graphics::Dimension(static_cast<int>(a), static_cast<int>(b)));
    } else if (kind == "progress") {
        auto* p = new Progress();
        made.reset(p);
        // The operands run from left to right, so a already holds the minimum when it becomes the
        // fallback for "value". With min="10" and no value, the bar starts at 10.
        if (!n.Int("min", a, 0) || !n.Int("max", b, 100) || !n.Int("value", c, a)) r = E_INVALID_FORMAT;
        else r = p->Construct(rect, static_cast<int>(a), static_cast<int>(b));
        if (!IsFailed(r)) r = p->SetValue(static_cast<int>(c));
    } else if (kind == "gallery") {
        auto* g = new Gallery();
        made.reset(g);
        r = g->Construct(rect);
    } else {
        r = E_INVALID_FORMAT;
        return nullptr;
    }
    // Common exit for the branches: a failed control is deleted by made, and the shared attributes
    // below apply to controls that were constructed.
    if (IsFailed(r)) return nullptr;
    made->SetName(Str(n.Text("name")));
    made->SetShowState(n.Flag("visible", true));
    made->SetEnabled(n.Flag("enabled", true));
    Color bg;
    if (n.ColorOf("background", bg)) made->SetBackgroundColor(bg);
    // Ownership passes to the caller here, which must add the control to a parent or delete it.
    return made.release();
}

result BuildChildren(Container& parent, xmlNode* first) {
    for (xmlNode* child = first; child; child = child->next) {
        // Whitespace and comments between the tags are nodes too and are stepped over.
        if (child->type != XML_ELEMENT_NODE) continue;
        Node n(child);
        const std::string kind = n.Name();
        // These elements describe no child control. Without this skip, MakeControl would refuse
        // them as unknown kinds and the load would fail.
        if (kind == "header" || kind == "footer" || kind == "landscape") continue;
        result r = E_SUCCESS;
        Control* control = MakeControl(n, r);
        // Controls added before the failing one stay in the parent; the two loaders clear them
        // from the form or popup.
        if (!control) return IsFailed(r) ? r : E_INVALID_FORMAT;
        r = parent.AddControl(*control);
        // A control the parent did not accept still belongs to this function, so it is deleted
        // here.
        if (IsFailed(r)) {
            delete control;
            return r;
        }
    }
    return E_SUCCESS;
}

// Runs after Form::Construct. A header or footer element is passed over without an error when the
// form returns null for that bar, so the same layout works with a style that has none.
result ApplyBars(Form& form, xmlNode* first) {
    for (xmlNode* child = first; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        Node n(child);
        long style = 0;
        if (n.Name() == "header" && form.GetHeader()) {
            if (!n.Int("style", style, 0)) return E_INVALID_FORMAT;
            form.GetHeader()->SetStyle(static_cast<int>(style));
            form.GetHeader()->SetTitleText(Shown(n, "title"));
            form.GetHeader()->SetDescriptionText(Shown(n, "description"));
        } else if (n.Name() == "footer" && form.GetFooter()) {
            if (!n.Int("style", style, 0)) return E_INVALID_FORMAT;
            form.GetFooter()->SetStyle(static_cast<int>(style));
            if (n.Flag("back", false)) form.GetFooter()->SetBackButton();
        }
    }
    return E_SUCCESS;
}

// Resource ids name files; anything but letters, digits, '_' and '-' is
// refused so an id cannot lead outside the resource folder.
bool IsSafeId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (char ch : id)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-') return false;
    return true;
}

std::string FindLayoutFile(const std::string& id) {
    const std::string& root = Host::GetResourceRoot();
    // The layout folder wins when both files exist. An empty result means neither could be opened,
    // which ReadLayout reports as E_FILE_NOT_FOUND.
    for (const std::string& candidate : {root + "/layout/" + id + ".xml", root + "/" + id + ".xml"}) {
        std::ifstream probe(candidate);
        if (probe.good()) return candidate;
    }
    return std::string();
}

}  // namespace

namespace {

using LayoutDoc = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

// Reads the layout file of an id whose root element is rootName.
result ReadLayout(const Base::String& resourceId, const char* rootName, LayoutDoc& doc, xmlNode*& root,
                  std::string& id) {
    // Handed back to the caller too, as the default name of the form or popup.
    id = resourceId.ToUtf8();
    // Has to come before FindLayoutFile, which puts the id into a path unchanged.
    if (!IsSafeId(id)) return E_INVALID_ARG;
    const std::string path = FindLayoutFile(id);
    if (path.empty()) return E_FILE_NOT_FOUND;
    // XML_PARSE_NONET keeps the parser off the network, and the other two flags silence libxml2's
    // own messages; the caller sees just the result code.
    doc.reset(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return E_INVALID_FORMAT;
    // The root is part of the document's tree and is not freed by itself, so doc must outlive each
    // use of root and of the Nodes made from it.
    root = xmlDocGetRootElement(doc.get());
    if (!root || std::string(reinterpret_cast<const char*>(root->name)) != rootName) return E_INVALID_FORMAT;
    return E_SUCCESS;
}

// The string table for "@" texts while a layout is built.
struct StringTableScope {
    App::AppResource standalone;
    StringTableScope() {
        App::AppResource* app = App::AppResource::GetInstance();
        g_strings = app ? app : &standalone;
    }
    // Clears the pointer instead of restoring an earlier one, so scopes must not be nested.
    ~StringTableScope() { g_strings = nullptr; }
};

}  // namespace

result LoadPopupLayout(Popup& popup, const Base::String& resourceId) {
    LayoutDoc doc(nullptr, xmlFreeDoc);
    xmlNode* root = nullptr;
    std::string id;
    result r = ReadLayout(resourceId, "popup", doc, root, id);
    if (IsFailed(r)) return r;
    Node n(root);
    long width = 0, height = 0;
    if (!n.Int("width", width, 0) || !n.Int("height", height, 0)) return E_INVALID_FORMAT;
    StringTableScope strings;
    // A title attribute asks for a title by itself. hasTitle="true" asks for one without giving
    // its text, and hasTitle="false" does not cancel a title that is present.
    r = popup.Construct(n.Has("title") || n.Flag("hasTitle", false),
                        Graphics::Dimension(static_cast<int>(width), static_cast<int>(height)));
    if (IsFailed(r)) return r;
    popup.SetName(Str(n.Text("name", id)));
    if (n.Has("title")) popup.SetTitleText(Shown(n, "title"));
    Color bg;
    if (n.ColorOf("background", bg)) popup.SetBackgroundColor(bg);
    r = BuildChildren(popup, root->children);
    // Takes out the children added before the one that failed.
    if (IsFailed(r)) popup.RemoveAllControls();
    return r;
}

result LoadFormLayout(Form& form, const Base::String& resourceId) {
    LayoutDoc holder(nullptr, xmlFreeDoc);
    xmlNode* root = nullptr;
    std::string id;
    result rr = ReadLayout(resourceId, "form", holder, root, id);
    if (IsFailed(rr)) return rr;
    Node n(root);
    long style = 0;
    if (!n.Int("style", style, 0)) return E_INVALID_FORMAT;
    // Must stand before the first use of Shown and last until the children are built.
    StringTableScope strings;
    result r = form.Construct(static_cast<unsigned long>(style));
    if (IsFailed(r)) return r;
    form.SetName(Str(n.Text("name", id)));
    if (n.Has("title")) form.SetTitleText(Shown(n, "title"));
    if (n.Has("orientation")) {
        long o = 1;
        // No child has been added at this point, so this return has nothing to remove.
        if (!n.Int("orientation", o, 1)) return E_INVALID_FORMAT;
        form.SetOrientation(static_cast<Orientation>(o));
    }
    Color bg;
    if (n.ColorOf("background", bg)) form.SetBackgroundColor(bg);
    r = ApplyBars(form, root->children);
    if (!IsFailed(r)) r = BuildChildren(form, root->children);
    // A layout that fails half-way leaves no half-built form behind.
    if (IsFailed(r)) form.RemoveAllControls();
    return r;
}

}}  // namespace Qel::Ui
