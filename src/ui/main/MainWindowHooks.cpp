/*
 * Keeps one process-wide slot per hook, which a setter overwrites and a getter exposes by
 * reference.
 */
#include "ui/main/MainWindowHooks.h"

namespace tavrolin {
namespace {

FileDialogHook &fileHook()
{
    // Constructed empty on the first call, so even static initializers elsewhere can use it.
    static FileDialogHook hook;
    return hook;
}

FontDialogHook &fontHook()
{
    static FontDialogHook hook;
    return hook;
}

OpenUrlHook &urlHook()
{
    static OpenUrlHook hook;
    return hook;
}

} // namespace

void setFileDialogHook(FileDialogHook hook)
{
    fileHook() = std::move(hook);
}

void setFontDialogHook(FontDialogHook hook)
{
    fontHook() = std::move(hook);
}

void setOpenUrlHook(OpenUrlHook hook)
{
    urlHook() = std::move(hook);
}

const FileDialogHook &fileDialogHook()
{
    return fileHook();
}

const FontDialogHook &fontDialogHook()
{
    return fontHook();
}

// Test the result before calling: an empty std::function throws std::bad_function_call.
const OpenUrlHook &openUrlHook()
{
    return urlHook();
}

} // namespace tavrolin
