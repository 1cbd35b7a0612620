/*
 * Holds the folder chooser's state without drawing anything. Open and SelectRow both go through
 * Select, which reads a folder and rebuilds the rows, status line and edit text together; Accept
 * works from the edit text alone, whatever row was selected last.
 */
#include "engine/core/folder_browser.h"

#include <strings.h>

#include <algorithm>

#include "engine/core/folders.h"
#include "platform/fs.h"

void cFOLDERBROWSER::Open(const char* startFolder, const char* fileName) {
    m_fileName = fileName ? fileName : "";
    Select(plat::currentFolder());
    // Must follow Select, which overwrites the edit text with the status line.
    m_edit = startFolder ? startFolder : "";
}

bool cFOLDERBROWSER::Select(const std::string& folder) {
    std::vector<plat::DirEntry> entries;
    const std::string base = folder == "\\" ? "" : folder;
    // Listing comes first, so a folder that cannot be read leaves the previous selection whole.
    if (!plat::listFolder(base + "\\*", entries)) return false;
    m_selected = folder;
    m_rows.clear();
    if (folder != "\\") m_rows.push_back(kParentRow);
    std::vector<std::string> names;
    for (const plat::DirEntry& e : entries)
        if (e.isFolder) names.push_back(e.name);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    m_rows.insert(m_rows.end(), names.begin(), names.end());
    m_status = m_selected;
    if (!m_fileName.empty()) m_status += (m_selected == "\\" ? "" : "\\") + m_fileName;
    m_edit = m_status;
    return true;
}

bool cFOLDERBROWSER::SelectRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    if (m_rows[row] == kParentRow) {
        // The parent is everything before the last separator: \data\maps gives \data, and \data,
        // cut at 0, gives the root.
        const size_t cut = plat::lastSeparator(m_selected);
        return Select(cut == 0 || cut == std::string::npos ? "\\" : m_selected.substr(0, cut));
    }
    return Select((m_selected == "\\" ? "" : m_selected) + "\\" + m_rows[row]);
}

bool cFOLDERBROWSER::Accept(std::string& result) {
    const std::string path = plat::withoutTrailingSeparators(m_edit);
    if (path.empty() || !createDirectories(path.c_str(), 1)) return false;
    // Read back because the edit text may be relative.
    result = plat::currentFolder();
    return true;
}
