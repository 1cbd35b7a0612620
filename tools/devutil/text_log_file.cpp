/*
 * Keeps one text file open for the life of an object: the constructor opens it or throws, so a
 * constructed log starts with a valid handle. After close the handle is null, and later writes and
 * the destructor do nothing.
 */
#include <cstdio>
#include <stdexcept>

#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "tools/devutil/devutil.h"

TextLogFile::TextLogFile(const char* path) : m_file(plat::openFile(path, "wt")) {
    if (m_file == nullptr) throw std::runtime_error("log initialize error!!");
}

TextLogFile::~TextLogFile() { close(); }

void TextLogFile::write(const char* text) {
    if (m_file != nullptr && text != nullptr) std::fputs(text, static_cast<FILE*>(m_file));
}

void TextLogFile::writeLine(const char* text) {
    write(text);
    newLine();
}

void TextLogFile::newLine() { write("\r\n"); }

void TextLogFile::close() {
    if (m_file != nullptr) std::fclose(static_cast<FILE*>(m_file));
    m_file = nullptr;
}

int devUtilityVersion() { return 38; }

