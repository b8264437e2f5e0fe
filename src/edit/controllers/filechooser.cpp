/*
 * Fills an option record for each kind of file the edits ask for and hands it to one replaceable
 * hook, which runs the actual dialog. KvOpenImageFile and KvOpenFontFile share openOne, while
 * KvOpenImageDestSelector sets up a save dialog itself. All three end in KvOpenFileDialog, where
 * an unset hook counts as a cancel.
 */
#include "edit/controllers/filechooser.h"

#include "foundation/files/path.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/text/strings.h"
#include "model/font/charmap.h"
#include "model/image/bgimage.h"

namespace {

// A function-local static is built on first use, so a hook can be set even while other files'
// globals are still being initialised.
KvOpenFileDialogHook& hookSlot()
{
    static KvOpenFileDialogHook hook;
    return hook;
}

} // namespace

bool KvOpenFileDialog(KvOpenFileDialogOption& option)
{
    const KvOpenFileDialogHook& hook = hookSlot();
    // Calling an empty std::function throws, so the hook is tested first.
    return hook && hook(option);
}

KvOpenFileDialogHook KvSetOpenFileDialogHook(KvOpenFileDialogHook hook)
{
    KvOpenFileDialogHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

namespace {

bool openOne(const std::string& path, const char* caption, const std::string& fallbackExtension,
             const std::string& filter, std::string* result)
{
    KvOpenFileDialogOption option;
    option.title = KvGUIStringArgs(caption);
    option.initialPath = path;
    option.defaultExtension = KvPath::getExtension(path);
    // A path that is only a folder, such as "images/", has no extension to offer.
    if (option.defaultExtension.empty())
        option.defaultExtension = fallbackExtension;
    option.filter = filter;
    if (!KvOpenFileDialog(option))
        return false;
    // The caller may pass null, and on a cancel its string is left as it was.
    if (result)
        *result = option.path;
    return true;
}

} // namespace

bool KvOpenImageFile(const std::string& path, std::string* result)
{
    return openOne(path, "FileDialogSelectRefImageFile", KvBgImage::defaultFileExtension(),
                   KvBgImage::fileFilter(), result);
}

bool KvOpenFontFile(const std::string& path, std::string* result)
{
    return openOne(path, "FileDialogSelectRefFontFile", KvCharMap::defaultFileExtension(),
                   KvCharMap::fileFilter(), result);
}

std::string KvOpenImageDestSelector(const std::string& path)
{
    KvOpenFileDialogOption option;
    option.title = KvGUIStringArgs("FileDialogSelectDestFile");
    option.initialPath = path;
    option.defaultExtension = KvPath::getExtension(path);
    // The path's own extension is the only one offered: "png" gives "Image file (*.png)|*.png".
    option.filter = dnlib::Format("Image file (*.%s)|*.%s", option.defaultExtension.c_str(),
                                  option.defaultExtension.c_str());
    option.saveMode = true;
    option.noOverwriteConfirm = true;
    return KvOpenFileDialog(option) ? option.path : std::string();
}
