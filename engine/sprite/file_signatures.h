#pragma once
// Signature texts at byte 4 of the picture files (code page 949, 0-terminated inside a
// 40-byte field). Version 2 adds the box values at bytes 44-51.
constexpr int PICTURE_HEADER_SIZE = 64;
constexpr int PICTURE_SIGNATURE_OFFSET = 4;
constexpr int PICTURE_SIGNATURE_FIELD = 40;

// "노을 스프라이트 데이터"
inline constexpr char kSpriteSignatureV1[] =
    "\xb3\xeb\xc0\xbb \xbd\xba\xc7\xc1\xb6\xf3\xc0\xcc\xc6\xae \xb5\xa5\xc0\xcc\xc5\xcd";
// "노을 스프라이트 데이터 2"
inline constexpr char kSpriteSignatureV2[] =
    "\xb3\xeb\xc0\xbb \xbd\xba\xc7\xc1\xb6\xf3\xc0\xcc\xc6\xae \xb5\xa5\xc0\xcc\xc5\xcd 2";
// "노을 스프라이트 에니메이션 데이터"
inline constexpr char kAnimationSignatureV1[] =
    "\xb3\xeb\xc0\xbb \xbd\xba\xc7\xc1\xb6\xf3\xc0\xcc\xc6\xae \xbf\xa1\xb4\xcf\xb8\xde\xc0\xcc\xbc\xc7 "
    "\xb5\xa5\xc0\xcc\xc5\xcd";
// "노을 스프라이트 에니메이션 데이터 2"
inline constexpr char kAnimationSignatureV2[] =
    "\xb3\xeb\xc0\xbb \xbd\xba\xc7\xc1\xb6\xf3\xc0\xcc\xc6\xae \xbf\xa1\xb4\xcf\xb8\xde\xc0\xcc\xbc\xc7 "
    "\xb5\xa5\xc0\xcc\xc5\xcd 2";
// "황혼 계곡 오브젝트 데이터"
inline constexpr char kObjectSignatureV1[] =
    "\xc8\xb2\xc8\xa5 \xb0\xe8\xb0\xee \xbf\xc0\xba\xea\xc1\xa7\xc6\xae \xb5\xa5\xc0\xcc\xc5\xcd";
// "황혼 계곡 오브젝트 데이터 2"
inline constexpr char kObjectSignatureV2[] =
    "\xc8\xb2\xc8\xa5 \xb0\xe8\xb0\xee \xbf\xc0\xba\xea\xc1\xa7\xc6\xae \xb5\xa5\xc0\xcc\xc5\xcd 2";
// "황혼 계곡 건물 데이터"
inline constexpr char kBuildingSignatureV1[] =
    "\xc8\xb2\xc8\xa5 \xb0\xe8\xb0\xee \xb0\xc7\xb9\xb0 \xb5\xa5\xc0\xcc\xc5\xcd";
// "황혼 계곡 건물 데이터 2"
inline constexpr char kBuildingSignatureV2[] =
    "\xc8\xb2\xc8\xa5 \xb0\xe8\xb0\xee \xb0\xc7\xb9\xb0 \xb5\xa5\xc0\xcc\xc5\xcd 2";

static_assert(sizeof(kAnimationSignatureV2) <= PICTURE_SIGNATURE_FIELD);
static_assert(sizeof(kObjectSignatureV2) <= PICTURE_SIGNATURE_FIELD);

// 1 when the 40-byte field at header + 4 holds the text followed by a 0 byte inside the field.
int matchPictureSignature(const void* header, const char* signature);
