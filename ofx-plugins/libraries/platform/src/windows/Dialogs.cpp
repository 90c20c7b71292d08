#include "SystemDialogs.h"
#include "WideText.h"
#include "platform/TextConversion.h"

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>

namespace {

// The longest path the file dialogs can hand back, in UTF-16 units.
constexpr DWORD kPathCapacity = 32768;

std::wstring wideText(const std::string& utf8) {
    const std::u16string wide = utf8ToWide(utf8);
    return std::wstring(wide.begin(), wide.end());
}

UINT iconStyle(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return MB_ICONWARNING;
    case MessageIcon::Question:
        return MB_ICONQUESTION;
    case MessageIcon::Info:
        break;
    }
    return MB_ICONINFORMATION;
}

UINT messageBoxStyle(const MessageBoxKind& kind) {
    // The box has no owner window, so it must not open behind the host's.
    UINT style = MB_TOPMOST | MB_SETFOREGROUND | iconStyle(kind.icon);
    if (kind.buttons == MessageButtons::YesNo) {
        style |= MB_YESNO | (kind.yesIsDefault ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
    } else {
        style |= MB_OK;
    }
    return style;
}

// The common dialogs' filter: description, patterns joined by ";", each ended by a null and
// the whole list by another.
std::wstring filterText(const FileDialogRequest& request) {
    std::wstring patterns;
    for (const std::string& pattern : request.filterPatterns) {
        patterns += (patterns.empty() ? L"" : L";") + wideText(pattern);
    }
    const std::wstring description =
        request.filterDescription.empty() ? patterns : wideText(request.filterDescription);
    std::wstring filter = description;
    filter.push_back(L'\0');
    filter += patterns;
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

// A file dialog starts in the default path's folder with its file name typed in.
struct StartingPoint {
    std::wstring folder;
    std::wstring name;
};

StartingPoint startingPoint(const std::string& defaultPath) {
    const std::size_t nameStart = defaultPath.find_last_of("\\/");
    if (nameStart == std::string::npos) {
        return {L"", wideText(defaultPath)};
    }
    return {wideText(defaultPath.substr(0, nameStart + 1)),
            wideText(defaultPath.substr(nameStart + 1))};
}

// The shell parts of the file dialogs need COM on the calling thread; a thread that has set it
// up in another mode keeps its own.
class ComApartment {
public:
    ComApartment()
        : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

} // namespace

DialogOutcome showSystemMessageBox(const MessageBoxKind& kind, const std::string& title,
                                   const std::string& message) {
    const std::wstring wideTitle = wideText(title);
    const std::wstring wideMessage = wideText(message);
    switch (MessageBoxW(nullptr, wideMessage.c_str(), wideTitle.c_str(), messageBoxStyle(kind))) {
    case 0:
        return DialogOutcome::NotShown;
    case IDOK:
    case IDYES:
        return DialogOutcome::Accepted;
    default:
        return DialogOutcome::Declined;
    }
}

DialogOutcome showSystemFileDialog(const FileDialogRequest& request, std::string& path) {
    const StartingPoint start = startingPoint(request.defaultPath);
    std::wstring file(kPathCapacity, L'\0');
    if (start.name.size() < file.size()) {
        file.replace(0, start.name.size(), start.name);
    }
    const std::wstring title = wideText(request.title);
    const std::wstring filter = filterText(request);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = request.filterPatterns.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
    dialog.lpstrTitle = title.c_str();
    // Choosing a file must not move the host's working folder.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;

    const ComApartment apartment;
    BOOL chosen = FALSE;
    if (request.kind == FileDialogKind::Save) {
        dialog.Flags |= OFN_OVERWRITEPROMPT;
        chosen = GetSaveFileNameW(&dialog);
    } else {
        dialog.Flags |= OFN_FILEMUSTEXIST;
        chosen = GetOpenFileNameW(&dialog);
    }
    if (!chosen) {
        // No extended error means the user cancelled.
        return CommDlgExtendedError() == 0 ? DialogOutcome::Declined : DialogOutcome::NotShown;
    }
    path = wideToUtf8(file.c_str());
    return path.empty() ? DialogOutcome::Declined : DialogOutcome::Accepted;
}
