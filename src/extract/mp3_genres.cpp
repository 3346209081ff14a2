/*
 * Maps ID3v1 genre numbers to their names through a fixed table indexed by number. The
 * static_assert ties the table's length to kLastMp3Genre, so adding or removing a name without
 * changing that constant fails to compile. The table holds plain string literals, so each name
 * needs no allocation and lives as long as the program.
 */
#include "extract/mp3_genres.h"

#include <iterator>

namespace verolith::extract {

namespace {

// 136, 140 and 141 keep the spellings stored catalogues already carry.
constexpr std::string_view kGenres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing", "Fast Fusion", "Bebob",
    "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock",
    "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
    "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad",
    "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall",
    "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk",
    "Beat", "Christian Gangs", "Heavy Metal", "Black Metal", "Crossover", "Contemporary Ch?",
    "Cristian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop", "Synthpop",
};
static_assert(std::size(kGenres) == kLastMp3Genre + 1);

} // namespace

// Any number out of range gives an empty view, including the −1 that the tag readers store for an
// unknown genre. mp3Text tests for that empty view and then leaves the genre line out.
std::string_view mp3GenreName(std::int32_t genre)
{
    if (genre < 0 || genre > kLastMp3Genre)
        return {};
    // The view points at a string literal, so callers may keep it as long as they need.
    return kGenres[static_cast<std::size_t>(genre)];
}

} // namespace verolith::extract
