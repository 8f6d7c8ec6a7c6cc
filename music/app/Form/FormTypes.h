#pragma once
// The screens of the music application by number, and the resource groups
// they need.

#include <cstdint>

using FormType = std::uint8_t;

enum : FormType {
    FORM_FEATURED = 1,
    FORM_GENRES = 2,
    FORM_MY_MUSIC = 3,
    FORM_MY_PAGE = 4,
    FORM_SEARCH = 17,
    FORM_GENRE_ALBUMS = 22,
    FORM_ALBUM_DETAIL = 25,
    FORM_PLAYER = 36,
    FORM_ALL_TRACKS = 37,
    FORM_RECENTLY_PLAYED = 40,
    FORM_SELECT_MY_ALBUM = 41,
    FORM_CREATE_MY_ALBUM = 42,
    FORM_MY_ALBUM = 46,
    FORM_MY_DEVICE = 54,
    FORM_DOWNLOADED = 55,
    FORM_SIGN_IN = 56,
    FORM_BASKET = 59,
    FORM_PURCHASED_LIST = 61,
    FORM_PAYMENT_INFO = 63,
    FORM_ADD_CARD = 64,
    FORM_CARD_TYPE = 65,
    FORM_DISCLAIMER = 67,
    FORM_DUMMY = 68,
};
