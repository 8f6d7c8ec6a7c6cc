/*
 * Writes the page to a side file and moves it into place only after construction, write and flush
 * have all succeeded.
 */
#include "viewer/ViewerPage.h"

#include "Qel/Io/File.h"

using Qel::Base::String;

namespace ViewerPage {

result WriteWhole(const String& path, const String& page)
{
    String temporary(path);
    temporary.Append(L".part");
    result r;
    {
        // The inner block closes the file before it is renamed or removed.
        Qel::Io::File file;
        r = file.Construct(temporary, String(L"w+"));
        if (!IsFailed(r)) r = file.Write(page);
        if (!IsFailed(r)) r = file.Flush();
    }
    if (!IsFailed(r)) r = Qel::Io::File::Replace(temporary, path);
    if (IsFailed(r)) Qel::Io::File::Remove(temporary);
    return r;
}

}  // namespace ViewerPage
