/*
 * Draws monsters off the game's own sprite code and saves the render target after each drawing.
 * For each monster the main animation stays loaded while its numbered part files are loaded one at
 * a time and drawn over it, once for each palette. The pictures depend on the shared render
 * target, so each one is cleared, drawn and saved before the next begins.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/folders.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/bmp.h"
#include "platform/fs.h"
#include "tools/devutil/devutil.h"

int renderMonsterSheets(const std::vector<MonsterSheetEntry>& monsters, const std::string& outFolder) {
    int written = 0;
    for (const MonsterSheetEntry& m : monsters) {
        cANM whole;
        const std::string path = "data/monsters/" + m.file;
        if (whole.Load(path.c_str(), 1) != 1) return written;  // the whole run stops
        for (int part = 0;; ++part) {
            std::unique_ptr<cANM> extra;
            if (part > 0) {
                char name[300];
                // Part 1 of a file whose stem is "wolf" is looked for as "wolf_01.sad". The first
                // number that does not load ends this monster, so parts must be numbered without
                // gaps.
                std::snprintf(name, sizeof name, "data/monsters/%s_%.2d.sad", getFileStem(m.file.c_str()), part);
                extra = std::make_unique<cANM>();
                if (extra->Load(name, 1) != 1) break;
            }
            for (size_t j = 0; j < m.palettes.size(); ++j) {
                std::vector<uint16_t> palette = m.palettes[j];
                // Works on a copy because the list is const; a shorter palette is filled with
                // zeros so that SetPalette gets a full 256 entries.
                palette.resize(256, 0);
                clearScreen();
                whole.m_sprite.SetPalette(palette.data());
                // The main animation goes first and the part after it with the same arguments, so
                // that the part lies on top in the same pose.
                whole.PutAction(400, 300, 2, 5, 0, 100, 100);
                if (extra) {
                    extra->m_sprite.SetPalette(palette.data());
                    extra->PutAction(400, 300, 2, 5, 0, 100, 100);
                }
                char name[400];
                std::snprintf(name, sizeof name, "%s[%.2d-%.2d].bmp", m.displayName.c_str(), part, static_cast<int>(j));
                std::string out;
                if (outFolder.empty())
                    out = name;
                else if (!plat::joinInside(outFolder, name, out))
                    break;
                // A failed save ends only the variants of this part; the loop over parts goes on,
                // and the failed picture is not counted.
                if (saveBmp16(out.c_str(), s_renderTarget.pixels, s_renderTarget.width, s_renderTarget.height, 1) != 1)
                    break;
                ++written;
            }
            // The first pictures show the file alone; numbered part files follow until one is missing.
        }
    }
    return written;
}
