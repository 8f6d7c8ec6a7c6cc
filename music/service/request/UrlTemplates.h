#pragma once
// The URL templates of the catalogue requests: complete "http" URLs whose
// query holds upper-case placeholder words. They are built at load time from
// the service settings (rebuilt when a host or the consumer key changes) and
// read-only otherwise; requests fill copies.

#include <utility>
#include <vector>

#include "Qel/Base/String.h"
#include "request/RequestData.h"

extern Qel::Base::String g_strReleaseDetails;
extern Qel::Base::String g_strReleaseChart;
extern Qel::Base::String g_strReleaseByDate;
extern Qel::Base::String g_strReleaseByTagNew;
extern Qel::Base::String g_strReleaseByTagTop;
extern Qel::Base::String g_strReleaseRecommend;
extern Qel::Base::String g_strFeaturedRelease;
extern Qel::Base::String g_strArtistDetails;
extern Qel::Base::String g_strArtistReleases;
extern Qel::Base::String g_strArtistTopTracks;
extern Qel::Base::String g_strTrackDetails;
extern Qel::Base::String g_strTrackChart;
extern Qel::Base::String g_strReleaseTracks;
extern Qel::Base::String g_strBasket;
extern Qel::Base::String g_strBasketCreate;
extern Qel::Base::String g_strBasketAddItem;
extern Qel::Base::String g_strBasketRemoveItem;
extern Qel::Base::String g_strTrackPreivew;
extern Qel::Base::String g_strReleaseSearch;
extern Qel::Base::String g_strArtistSearch;
extern Qel::Base::String g_strTrackSearch;
extern Qel::Base::String g_strReleaseSuggest;
extern Qel::Base::String g_strArtistSuggest;
extern Qel::Base::String g_strTrackSuggest;

void BuildUrlTemplates();

// One placeholder word and the text that replaces it.
using UrlPlaceholder = std::pair<Qel::Base::String, Qel::Base::String>;

// Replaces the placeholders in one pass from left to right (the longest word
// first where several match), so a replacement text is never searched again.
Qel::Base::String FillUrlTemplate(const Qel::Base::String& tmpl, const std::vector<UrlPlaceholder>& values);

// The template of a catalogue request type (2 to 24 and 46); empty for others.
const Qel::Base::String& GetUrlTemplate(int type);

// The filled URL of a catalogue request: the data's values percent-encoded,
// the page size of the type, and the country code. Empty for a type without
// a template.
Qel::Base::String MakeCatalogueUrl(int type, const RequestData& data, const Qel::Base::String& country);
