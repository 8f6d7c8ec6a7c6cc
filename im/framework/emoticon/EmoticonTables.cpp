/*
 * Finds the running build's emoticon codes in a text and reports where each one stands and which
 * picture belongs to it. ParseText takes its rows from EmoticonSection, which reads the build
 * profile, and searches the whole text once per row without regard to letter case. The results are
 * therefore in table order, not in text order.
 */
#include "emoticon/EmoticonTables.h"

#include "build/BuildProfile.h"

using Qel::Base::String;

// Rows 1 to 69 use the pictures of their own number, rows 70 to 75 those of
// 71 to 76 (there is no picture 70). No code holds another, even with the
// letter case ignored.
const EmoticonRow kMsnEmoticons[kMsnEmoticonCount] = {
    {":)", "MSN/30/emo01.png", "MSN/80/emo01.png"},
    {":D", "MSN/30/emo02.png", "MSN/80/emo02.png"},
    {";)", "MSN/30/emo03.png", "MSN/80/emo03.png"},
    {":-O", "MSN/30/emo04.png", "MSN/80/emo04.png"},
    {":P", "MSN/30/emo05.png", "MSN/80/emo05.png"},
    {"(H)", "MSN/30/emo06.png", "MSN/80/emo06.png"},
    {":@", "MSN/30/emo07.png", "MSN/80/emo07.png"},
    {":$", "MSN/30/emo08.png", "MSN/80/emo08.png"},
    {":S", "MSN/30/emo09.png", "MSN/80/emo09.png"},
    {":(", "MSN/30/emo10.png", "MSN/80/emo10.png"},
    {":'(", "MSN/30/emo11.png", "MSN/80/emo11.png"},
    {":|", "MSN/30/emo12.png", "MSN/80/emo12.png"},
    {"(6)", "MSN/30/emo13.png", "MSN/80/emo13.png"},
    {"(A)", "MSN/30/emo14.png", "MSN/80/emo14.png"},
    {"(L)", "MSN/30/emo15.png", "MSN/80/emo15.png"},
    {"(U)", "MSN/30/emo16.png", "MSN/80/emo16.png"},
    {"(M)", "MSN/30/emo17.png", "MSN/80/emo17.png"},
    {"(@)", "MSN/30/emo18.png", "MSN/80/emo18.png"},
    {"(&)", "MSN/30/emo19.png", "MSN/80/emo19.png"},
    {"(S)", "MSN/30/emo20.png", "MSN/80/emo20.png"},
    {"(*)", "MSN/30/emo21.png", "MSN/80/emo21.png"},
    {"(~)", "MSN/30/emo22.png", "MSN/80/emo22.png"},
    {"(8)", "MSN/30/emo23.png", "MSN/80/emo23.png"},
    {"(E)", "MSN/30/emo24.png", "MSN/80/emo24.png"},
    {"(F)", "MSN/30/emo25.png", "MSN/80/emo25.png"},
    {"(W)", "MSN/30/emo26.png", "MSN/80/emo26.png"},
    {"(O)", "MSN/30/emo27.png", "MSN/80/emo27.png"},
    {"(K)", "MSN/30/emo28.png", "MSN/80/emo28.png"},
    {"(G)", "MSN/30/emo29.png", "MSN/80/emo29.png"},
    {"(^)", "MSN/30/emo30.png", "MSN/80/emo30.png"},
    {"(P)", "MSN/30/emo31.png", "MSN/80/emo31.png"},
    {"(I)", "MSN/30/emo32.png", "MSN/80/emo32.png"},
    {"(C)", "MSN/30/emo33.png", "MSN/80/emo33.png"},
    {"(T)", "MSN/30/emo34.png", "MSN/80/emo34.png"},
    {"({)", "MSN/30/emo35.png", "MSN/80/emo35.png"},
    {"(})", "MSN/30/emo36.png", "MSN/80/emo36.png"},
    {"(B)", "MSN/30/emo37.png", "MSN/80/emo37.png"},
    {"(D)", "MSN/30/emo38.png", "MSN/80/emo38.png"},
    {"(Z)", "MSN/30/emo39.png", "MSN/80/emo39.png"},
    {"(X)", "MSN/30/emo40.png", "MSN/80/emo40.png"},
    {"(Y)", "MSN/30/emo41.png", "MSN/80/emo41.png"},
    {"(N)", "MSN/30/emo42.png", "MSN/80/emo42.png"},
    {":[", "MSN/30/emo43.png", "MSN/80/emo43.png"},
    {"(nnh)", "MSN/30/emo44.png", "MSN/80/emo44.png"},
    {"(#)", "MSN/30/emo45.png", "MSN/80/emo45.png"},
    {"(R)", "MSN/30/emo46.png", "MSN/80/emo46.png"},
    {":-#", "MSN/30/emo47.png", "MSN/80/emo47.png"},
    {"8o|", "MSN/30/emo48.png", "MSN/80/emo48.png"},
    {"8-|", "MSN/30/emo49.png", "MSN/80/emo49.png"},
    {"^o)", "MSN/30/emo50.png", "MSN/80/emo50.png"},
    {":-*", "MSN/30/emo51.png", "MSN/80/emo51.png"},
    {"+o(", "MSN/30/emo52.png", "MSN/80/emo52.png"},
    {"(sn)", "MSN/30/emo53.png", "MSN/80/emo53.png"},
    {"(tu)", "MSN/30/emo54.png", "MSN/80/emo54.png"},
    {"(pl)", "MSN/30/emo55.png", "MSN/80/emo55.png"},
    {"(||)", "MSN/30/emo56.png", "MSN/80/emo56.png"},
    {"(pi)", "MSN/30/emo57.png", "MSN/80/emo57.png"},
    {"(so)", "MSN/30/emo58.png", "MSN/80/emo58.png"},
    {"(au)", "MSN/30/emo59.png", "MSN/80/emo59.png"},
    {"(ap)", "MSN/30/emo60.png", "MSN/80/emo60.png"},
    {"(um)", "MSN/30/emo61.png", "MSN/80/emo61.png"},
    {"(ip)", "MSN/30/emo62.png", "MSN/80/emo62.png"},
    {"(co)", "MSN/30/emo63.png", "MSN/80/emo63.png"},
    {"(mp)", "MSN/30/emo64.png", "MSN/80/emo64.png"},
    {"(brb)", "MSN/30/emo65.png", "MSN/80/emo65.png"},
    {"(st)", "MSN/30/emo66.png", "MSN/80/emo66.png"},
    {"(h5)", "MSN/30/emo67.png", "MSN/80/emo67.png"},
    {"(mo)", "MSN/30/emo68.png", "MSN/80/emo68.png"},
    {"(bah)", "MSN/30/emo69.png", "MSN/80/emo69.png"},
    {"*-)", "MSN/30/emo71.png", "MSN/80/emo71.png"},
    {"(li)", "MSN/30/emo72.png", "MSN/80/emo72.png"},
    {"<:o)", "MSN/30/emo73.png", "MSN/80/emo73.png"},
    {"8-)", "MSN/30/emo74.png", "MSN/80/emo74.png"},
    {"|-)", "MSN/30/emo75.png", "MSN/80/emo75.png"},
    {"('.')", "MSN/30/emo76.png", "MSN/80/emo76.png"},
};

// Both values come from the profile at each call, so they follow SelectImBuild. A build without
// emoticons gives null and a count of 0.
const EmoticonRow* EmoticonSection(int& count)
{
    count = ImBuild().emoticonRowCount;
    return ImBuild().emoticonRows;
}

// Each entry holds the position, the row number, the code's length and the panel picture's name.
// Entries are grouped by row: ":D :)" gives row 0 at position 3 first, then row 1 at position 0.
// Code that walks the text from left to right has to sort them by position.
std::vector<EmoticonPos> ParseText(const String& text)
{
    std::vector<EmoticonPos> found;
    int count = 0;
    const EmoticonRow* rows = EmoticonSection(count);
    // An empty text or a build without a table gives an empty result, not an error.
    if (text.IsEmpty() || rows == nullptr) return found;
    // Text and code are both put in upper case, so ":d" matches ":D". The positions are found in
    // this copy but returned as positions in the text, which relies on the copy having the same
    // length.
    String upper(text);
    upper.ToUpperCase();
    for (int row = 0; row < count; ++row) {
        String code(rows[row].code);
        code.ToUpperCase();
        int length = code.GetLength();
        int start = 0;
        int at = -1;
        // Stops when fewer than two characters are left, since the table's shortest codes have
        // two; this also keeps start from running past the end. In "hi :) :)", of length 8, the
        // first row matches at 3, goes on from 5, matches at 6 and ends with start at 8. A code
        // not found ends the loop through the failed result or a negative position.
        while (start < upper.GetLength() - 1 && !IsFailed(upper.IndexOf(code, start, at)) && at >= 0) {
            found.push_back({at, row, length, String(rows[row].panelImage)});
            // Going on behind the match keeps hits of one code from overlapping and moves the loop
            // forward, so a row's code must not be empty. Different codes can still share a
            // character: ":(A)" gives ":(" at 0 and "(A)" at 1.
            start = at + length;
        }
    }
    return found;
}
