#include "tools/databuild/effect_table_edit.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/fs.h"

namespace databuild {

void putGameFile(const BuildContext& ctx, const std::string& relative, const testkit::Bytes& bytes) {
    const std::string path = plat::nativePath(ctx.gameFolder + "/" + relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!plat::writeFileAtomically(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}

EffectTableEdit::EffectTableEdit(const BuildContext& ctx) : ctx_(ctx), table_(std::make_unique<EffectDataFile>()) {
    std::vector<uint8_t> old;
    if (!plat::readWholeFile(plat::nativePath(ctx.gameFolder + "/data/effect_data.dat"), old))
        throw std::runtime_error("the effect table is missing");
    const char* reason = nullptr;
    if (!parseEffectData(old.data(), old.size(), *table_, &reason)) throw std::runtime_error(reason);
    for (int i = 0; i < table_->count; ++i) files_.push_back({table_->entries[i].fileName, table_->entries[i].kind});
}

uint16_t EffectTableEdit::add(const std::string& name, const testkit::Bytes& file) {
    if (files_.size() >= static_cast<size_t>(kMaxEffectCount)) throw std::runtime_error("effect table full");
    putGameFile(ctx_, "data/Effects/" + name, file);
    files_.push_back({name, kEffectKindWhole});
    return static_cast<uint16_t>(files_.size() - 1);
}

testkit::Bytes EffectTableEdit::bytes() const {
    testkit::Bytes bytes = testkit::effectDataFileWithSlots(files_, slots_);
    for (int at = 4; at < kEffectHeaderSize; at += 2) {
        bool mine = false;
        for (const testkit::EffectSlotValue& s : slots_) mine |= s.slot == at;
        if (!mine) std::memcpy(&bytes[4 + at], &table_->header[at], 2);
    }
    return bytes;
}

}  // namespace databuild
