#pragma once
// What the folder chooser shows and does, apart from its window: the selected folder and
// its subfolders, the status line and the edit box. Selecting a folder shows its path (and
// the file name the caller wants to place there) in both; accepting takes the edit box's
// path, making every folder of it that is missing. Paths are game text in game form.
#include <string>
#include <vector>

class cFOLDERBROWSER {
public:
    // Selects the current folder and puts the start folder into the edit box.
    void Open(const char* startFolder, const char* fileName);
    const std::string& Selected() const { return m_selected; }
    // Row 0 is ".." while the selected folder has a parent; then its subfolders by name.
    const std::vector<std::string>& Rows() const { return m_rows; }
    // Selects the row's folder; false for a row that does not exist or cannot be read.
    bool SelectRow(int row);
    const std::string& StatusText() const { return m_status; }
    std::string& EditText() { return m_edit; }
    // The edit box's path (relative to the current folder, or from the root): an existing
    // folder as it stands, a missing one made folder by folder. The folder becomes current
    // and its full path is the result; false (nothing changed) when it cannot be made.
    bool Accept(std::string& result);

    static constexpr const char* kParentRow = "..";

private:
    bool Select(const std::string& folder);

    std::string m_fileName;
    std::string m_selected;
    std::vector<std::string> m_rows;
    std::string m_status;
    std::string m_edit;
};
