#pragma once
// Dispatch tables of blitter members, filled for the current pixel format.
//   s_spriteBlitTable[kind + scaled + mirrored + effect]: kind 0 (RleFrame16) or
//     BLIT_KIND_8BIT, scaled 0 or BLIT_SCALED, mirrored 0 or BLIT_MIRRORED, effect 0..10.
//   s_maskBlitTable[scaled + mirrored + effect]: the effect-9 slots stay empty.
using BlitMember = void (*)();

constexpr int SPRITE_BLIT_TABLE_SIZE = 88;
constexpr int MASK_BLIT_TABLE_SIZE = 44;
extern BlitMember s_spriteBlitTable[SPRITE_BLIT_TABLE_SIZE];
extern BlitMember s_maskBlitTable[MASK_BLIT_TABLE_SIZE];

void buildBlitTables();
