// The committed assets hold what the game looks up: every frame in its sheet for both resource
// directories, sounds that decode, the font's glyphs and particle files that load.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/audio/Mp3Decoder.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/String.h"
#include "engine/render/Image.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/storage/Base64.h"
#include "engine/storage/PlistReader.h"

namespace {

using engine::Dictionary;

// PIM_ASSETS has to be a string set by the build. Paths are joined with their own slash, so it
// needs none at its end.
const std::string kAssets = PIM_ASSETS;

class AssetsTest : public ::testing::Test {
protected:
    // The tests never release the dictionaries they read; the pool does it here, after each test.
    // A pointer from readPlist must therefore not be kept beyond the test that asked for it.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};

// Records a failure but returns null all the same, since the fatal ASSERT macros work only in
// functions returning void. Callers have to check the result before using it.
Dictionary* readPlist(const std::string& path) {
    std::string error;
    auto* d = engine::PlistReader::dictionaryWithContentsOfFile(path, &error);
    EXPECT_NE(d, nullptr) << path << ": " << error;
    return d;
}

// An unreadable sheet, or one without "frames", yields an empty set, so the caller's comparison
// fails instead of the helper crashing.
std::set<std::string> frameNames(const std::string& sheetPath) {
    std::set<std::string> names;
    auto* sheet = readPlist(sheetPath);
    auto* frames = sheet ? sheet->dictionaryForKey("frames") : nullptr;
    if (frames) {
        for (const auto& [name, value] : *frames)
            names.insert(name);
    }
    return names;
}

// Both ends count: "main_box_%d.png" from 1 to 3 gives three names, and a last below first gives
// none. The pattern must hold exactly one %d, as the number is the only argument passed, and names
// are cut at 63 characters.
std::set<std::string> numbered(const std::string& pattern, int first, int last) {
    std::set<std::string> out;
    for (int i = first; i <= last; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, pattern.c_str(), i);
        out.insert(buf);
    }
    return out;
}

// The highest tile number the rooms need is the length of the longest "FLOOR" list: lists of 2, 5
// and 3 entries give 5. Rooms without an entry or a list are passed over, and an unreadable stage
// file gives 0, so callers that rely on tiles have to rule out 0 first.
int largestFloorCount() {
    auto* stage = readPlist(kAssets + "/STAGE.plist");
    int most = 0;
    for (int id = 1; stage && id <= 15; ++id) {
        auto* room = stage->dictionaryForKey("ROOM_" + std::to_string(id));
        auto* floor = room ? room->arrayForKey("FLOOR") : nullptr;
        if (floor)
            most = std::max(most, static_cast<int>(floor->count()));
    }
    return most;
}

// Built on each call rather than kept as a constant, because the number of floor tiles is read
// from the stage file. A room with a longer floor list thus raises the number of tiles the sheets
// must hold without a change here.
std::set<std::string> mainFrames() {
    std::set<std::string> names = {"main_back_wall_01.png",
                                   "main_back_gate_01.png",
                                   "main_back_gate_02.png",
                                   "gate.png",
                                   "door_1.png",
                                   "door_2.png",
                                   "main_enemy1.png",
                                   "main_enemy2.png",
                                   "main_sector.png",
                                   "main_camera_sector.png",
                                   "main_player_ef.png",
                                   "main_start_1.png",
                                   "main_start_2.png",
                                   "main_congratulation.png",
                                   "main_taptostart.png",
                                   "main_frame_score.png",
                                   "main_frame_pause.png",
                                   "main_pause.png",
                                   "main_btn_backgame.png",
                                   "main_btn_backtitle.png",
                                   "main_btn_moreapps.png"};
    for (const auto& set :
         {numbered("main_back_floor_%d.png", 1, largestFloorCount()), numbered("main_box_%d.png", 1, 3),
          numbered("main_enemy3_%d.png", 1, 4), numbered("main_player_%d.png", 1, 4)}) {
        names.insert(set.begin(), set.end());
    }
    return names;
}

// Compared for equality with the sheet, so a frame added to the sheet but not listed here fails
// the test just as a missing one does.
const std::set<std::string> kTitleFrames = {"title_back_1.png",
                                            "title_back_2.png",
                                            "title_title.png",
                                            "title_btn_start.png",
                                            "title_btn_worldranking.png",
                                            "title_btn_moreapps.png",
                                            "title_btn_marbel.png",
                                            "title_icon_speaker_on.png",
                                            "title_icon_speaker_off.png",
                                            "title_icon_twitter.png",
                                            "title_icon_moreapps.png",
                                            "title_icon_help.png",
                                            "title_icon_worldranking_android.png",
                                            "title_new.png",
                                            "title_badge.png",
                                            "title_popup.png",
                                            "title_clear.png",
                                            "title_close_button.png",
                                            "title_btn_begin.png",
                                            "title_btn_continue.png"};

const std::set<std::string> kEndingFrames = {"ending_back.png",          "ending_title.png",
                                             "ending_detailback.png",    "ending_detailsmallback.png",
                                             "ending_newrecord.png",     "ending_icon_twitter.png",
                                             "ending_icon_moreapps.png", "ending_btn_moreapps.png",
                                             "ending_badge.png",         "ending_btn_title.png",
                                             "ending_btn_continue.png",  "ending_gameover.png"};

const char* const kResourceDirectories[] = {"iphonehd", "iphone"};

TEST_F(AssetsTest, EverySheetHoldsExactlyItsFrames) {
    // With no floors the expected set would hold no floor tiles and the comparison below would
    // test the wrong thing, so the test stops here.
    ASSERT_GE(largestFloorCount(), 1);
    for (const char* dir : kResourceDirectories) {
        SCOPED_TRACE(dir);
        const std::string base = kAssets + "/" + dir + "/";
        const auto main1 = frameNames(base + "main_gameimage.plist");
        const auto main2 = frameNames(base + "main_gameimage2.plist");
        std::vector<std::string> both;
        // The intersection needs both ranges sorted, which a std::set guarantees. It has to be
        // taken before the sheets are merged, since the merged set would hide a name that occurs
        // twice.
        std::set_intersection(main1.begin(), main1.end(), main2.begin(), main2.end(),
                              std::back_inserter(both));
        EXPECT_THAT(both, ::testing::IsEmpty()) << "frames in both main sheets";
        std::set<std::string> main = main1;
        main.insert(main2.begin(), main2.end());
        EXPECT_EQ(main, mainFrames());
        EXPECT_EQ(frameNames(base + "help_gameimage.plist"),
                  (std::set<std::string>{"help_back.png", "help_help.png"}));
        EXPECT_EQ(frameNames(base + "title_gameimage.plist"), kTitleFrames);
        EXPECT_EQ(frameNames(base + "ending_gameimage.plist"), kEndingFrames);
    }
}

// Floating point, so that a half-size picture may have a fractional size: 105 px in the large
// sheet matches 52.5 in the small one.
struct SheetFrame {
    float width, height;
};

// sourceSize of every frame, after checking that the sheet's texture is there, as large as the
// sheet says, within the phones' 2048 limit, and that every frame lies inside it.
std::map<std::string, SheetFrame> checkSheet(const std::string& dir, const std::string& sheetName) {
    std::map<std::string, SheetFrame> out;
    auto* sheet = readPlist(dir + "/" + sheetName + ".plist");
    if (!sheet)
        return out;
    auto* meta = sheet->dictionaryForKey("metadata");
    auto* textureName = meta ? meta->stringForKey("textureFileName") : nullptr;
    auto* sizeText = meta ? meta->stringForKey("size") : nullptr;
    // The expectation only records the failure; the return below is what keeps the null strings
    // from being used. The caller then gets an empty map.
    EXPECT_TRUE(textureName && sizeText) << sheetName;
    if (!textureName || !sizeText)
        return out;
    int tw = 0;
    int th = 0;
    // sscanf returns how many values it converted, so 2 means that width and height were both
    // found. If not, the zeros they started with remain and the comparisons with the image fail
    // too.
    EXPECT_EQ(std::sscanf(sizeText->getCString(), "{%d,%d}", &tw, &th), 2);
    auto image = engine::loadPngFile(dir + "/" + textureName->getString());
    EXPECT_TRUE(image.has_value()) << textureName->getString();
    if (!image)
        return out;
    EXPECT_EQ(image->width, tw);
    EXPECT_EQ(image->height, th);
    EXPECT_LE(std::max(tw, th), 2048);
    for (const auto& [name, value] : *sheet->dictionaryForKey("frames")) {
        auto* f = dynamic_cast<Dictionary*>(value);
        int x = 0, y = 0, w = 0, h = 0;
        float sw = 0, sh = 0;
        EXPECT_EQ(std::sscanf(f->stringForKey("frame")->getCString(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4)
            << name;
        EXPECT_EQ(std::sscanf(f->stringForKey("sourceSize")->getCString(), "{%f,%f}", &sw, &sh), 2) << name;
        const bool rotated = f->stringForKey("rotated")->boolValue();
        // A rotated frame is stored turned by a quarter, while the sheet lists its width and
        // height unturned. One of 100 by 40 at (10, 20) therefore covers 40 across and 100 down,
        // ending at (50, 120).
        const int across = rotated ? h : w;
        const int down = rotated ? w : h;
        // The far edge may equal the texture's size, because x + across is the first column after
        // the frame.
        EXPECT_TRUE(x >= 0 && y >= 0 && x + across <= tw && y + down <= th)
            << name << " lies outside its texture";
        out[name] = {sw, sh};
    }
    return out;
}

TEST_F(AssetsTest, LowResolutionArtIsTheHighResolutionArtAtHalfSize) {
    for (const char* sheet :
         {"main_gameimage", "main_gameimage2", "help_gameimage", "title_gameimage", "ending_gameimage"}) {
        SCOPED_TRACE(sheet);
        const auto hd = checkSheet(kAssets + "/iphonehd", sheet);
        const auto sd = checkSheet(kAssets + "/iphone", sheet);
        // Equal counts, together with every large name being found among the small ones below,
        // prove that both sheets hold the same names. Without this check an extra frame in the
        // small sheet would go unnoticed.
        ASSERT_EQ(hd.size(), sd.size());
        for (const auto& [name, size] : hd) {
            ASSERT_TRUE(sd.count(name)) << name;
            // The small size is doubled rather than the large one halved: a tile 640 wide must be
            // 320 in the small sheet.
            EXPECT_FLOAT_EQ(sd.at(name).width * 2, size.width) << name;
            EXPECT_FLOAT_EQ(sd.at(name).height * 2, size.height) << name;
        }
    }
}

// Sizes the rooms rely on: a floor tile fills the 640x960 screen, the gates span the room so the
// agent cannot leave it past them, and the capture flash is anchored 53 px from the left and 18 px
// from the bottom of its 104x118 picture.
TEST_F(AssetsTest, RoomArtHasTheSizesTheRoomsUse) {
    const auto main1 = checkSheet(kAssets + "/iphonehd", "main_gameimage");
    const auto main2 = checkSheet(kAssets + "/iphonehd", "main_gameimage2");
    auto all = main1;
    // Inserting keeps the first entry when a name is in both sheets; the sheet test above checks
    // that no name is.
    all.insert(main2.begin(), main2.end());
    struct Want {
        const char* name;
        float width, height; // 0: any
    };
    const Want wants[] = {{"main_back_floor_1.png", 640, 960},
                          {"gate.png", 640, 0},
                          {"main_back_gate_01.png", 640, 0},
                          {"main_back_gate_02.png", 640, 0},
                          {"main_player_ef.png", 104, 118}};
    for (const auto& w : wants) {
        ASSERT_TRUE(all.count(w.name)) << w.name;
        EXPECT_EQ(all.at(w.name).width, w.width) << w.name;
        if (w.height > 0) {
            EXPECT_EQ(all.at(w.name).height, w.height) << w.name;
        }
    }
    // Tile 1 is already in the table above, so the loop starts at 2. Every tile up to the longest
    // floor list must have the full screen size, or a room using it would show a gap or an
    // overlap.
    for (int k = 2; k <= largestFloorCount(); ++k) {
        const auto name = "main_back_floor_" + std::to_string(k) + ".png";
        EXPECT_EQ(all.at(name).width, 640) << name;
        EXPECT_EQ(all.at(name).height, 960) << name;
    }
    // The two door pictures have no fixed size here; they only have to match each other.
    EXPECT_EQ(all.at("door_1.png").width, all.at("door_2.png").width);
    EXPECT_EQ(all.at("door_1.png").height, all.at("door_2.png").height);
}

TEST_F(AssetsTest, EverySoundDecodes) {
    struct Sound {
        const char* file;
        // Bounds on the decoded length: they catch a file that is cut short, nearly empty or far
        // too long without tying the test to an exact length.
        double minSeconds, maxSeconds;
    };
    const Sound sounds[] = {{"BGM_Title.mp3", 8, 60},       {"BGM_InGame.mp3", 8, 60},
                            {"BGM_Result.mp3", 8, 60},      {"SE_Enter.mp3", 0.05, 1},
                            {"SE_Alarm.mp3", 0.2, 1},       {"SE_DoorOpen.mp3", 0.2, 1.5},
                            {"SE_DoorClose.mp3", 0.1, 1.5}, {"SE_FootL.mp3", 0.02, 0.3},
                            {"SE_FootR.mp3", 0.02, 0.3},    {"Jingle_Congratulation.mp3", 1, 5}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.file);
        auto bytes = engine::FileUtils::readFile(kAssets + "/" + s.file);
        ASSERT_TRUE(bytes);
        std::string error;
        // The bytes are moved into a shared buffer that cannot be changed, so the optional's
        // vector must not be read after this line.
        auto decoder = engine::Mp3Decoder::open(
            std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), error);
        ASSERT_NE(decoder, nullptr) << error;
        EXPECT_EQ(decoder->rate(), 22050);
        EXPECT_EQ(decoder->channels(), 1);
        std::vector<std::int16_t> block(4096);
        std::size_t samples = 0;
        // A read of 0 samples ends the loop. Only the count is kept, and each block overwrites the
        // one before.
        while (std::size_t got = decoder->read(block.data(), block.size())) {
            samples += got;
        }
        // With one channel a sample is a moment in time, so the count divided by the rate gives
        // seconds: 11025 samples last 0.5 s. The rate and channel checks above are what make this
        // division valid.
        const double seconds = static_cast<double>(samples) / 22050;
        EXPECT_GE(seconds, s.minSeconds);
        EXPECT_LE(seconds, s.maxSeconds);
    }
}

TEST_F(AssetsTest, FontIsTrueTypeWithEveryGlyphTheLabelsShow) {
    const std::string path = kAssets + "/ttf_fonts/Marbel_Man.ttf";
    std::ifstream in(path, std::ios::binary);
    // Starts as zeros, so a file that is missing or shorter than four bytes leaves a tag that
    // differs from the expected one.
    char tag[4] = {};
    in.read(tag, 4);
    // The length 4 is given because the tag begins with a zero byte; built from the literal alone,
    // the string would be empty.
    EXPECT_EQ(std::string(tag, 4), std::string("\0\1\0\0", 4)) << "not TrueType outlines";
    FT_Library ft = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&ft), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(ft, path.c_str(), 0, &face), 0);
    std::vector<unsigned> missing;
    // The printable ASCII characters, space to tilde. FreeType returns glyph index 0 for a
    // character the font lacks, and collecting them all lets one run report the whole list.
    for (unsigned c = 0x20; c <= 0x7E; ++c) {
        if (FT_Get_Char_Index(face, c) == 0)
            missing.push_back(c);
    }
    if (FT_Get_Char_Index(face, 0x79D2) == 0)
        missing.push_back(0x79D2); // 秒
    EXPECT_THAT(missing, ::testing::IsEmpty());
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(ft);
    std::ifstream licence(kAssets + "/ttf_fonts/OFL.txt");
    EXPECT_TRUE(licence.good()) << "the font's licence must ship beside it";
}

// The game shows the run's time and the room counter in the score frame, in the game's font at 22
// points of the 320-point grid: 44 pixels against the high-resolution frame. A time of 9999.99 s
// must fit inside the frame's 4 px rims as FreeType draws it.
TEST_F(AssetsTest, ScoreFrameHoldsTheLongestTime) {
    const auto main2 = checkSheet(kAssets + "/iphonehd", "main_gameimage2");
    ASSERT_TRUE(main2.count("main_frame_score.png"));
    // The rim is taken off both sides, 4 px each, which leaves the width the drawn text may fill.
    const float inside = main2.at("main_frame_score.png").width - 2 * 4;
    engine::TextStyle style;
    style.fontPath = kAssets + "/ttf_fonts/Marbel_Man.ttf";
    style.pixelSize = 44;
    for (const char* text : {"9999.99\u79D2", "15/15"}) {
        SCOPED_TRACE(text);
        auto image = engine::TextRasterizer::rasterize(text, style);
        ASSERT_TRUE(image.has_value());
        // Starting values for an empty range: any inked pixel lowers the first and raises the
        // last. If nothing is drawn, last stays below first and the check after the loops fails.
        int first = image->width;
        int last = -1;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                // Four bytes per pixel with alpha last: in an image 10 wide, the pixel at x 2, y 1
                // has its alpha at (10 + 2) * 4 + 3 = 51. Any alpha above 0 counts as ink, so
                // faint smoothed edges are measured too.
                if (image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4 + 3] != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        ASSERT_GE(last, first) << "nothing drawn";
        // Both end columns are inked, hence the 1: columns 5 to 9 are 5 wide. Measuring ink leaves
        // out blank columns at the image's sides.
        EXPECT_LE(last - first + 1, inside);
        RecordProperty(std::string(text) + " ink width", last - first + 1);
    }
}

// Unpacks a whole gzip stream in one call and returns an empty vector on failure. The output
// buffer is fixed at 1 MiB, so data that unpacks to more counts as a failure too.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& in) {
    std::vector<std::uint8_t> out(1 << 20);
    // Zeroed because zlib reads the allocator fields during set-up, where null selects its default
    // ones.
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return {};
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for everything at once, so only Z_STREAM_END means the stream was complete;
    // cut-off input or a full buffer gives another code.
    const int rc = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::vector<std::uint8_t>{};
}

TEST_F(AssetsTest, ParticleFilesLoadWithTheirTextures) {
    struct Particles {
        const char* file;
        bool finite; // the ending's shower stops after a few seconds
    };
    for (const auto& p :
         {Particles{"ending_particle.plist", true}, Particles{"flower_particle2.plist", false}}) {
        SCOPED_TRACE(p.file);
        auto* plist = readPlist(kAssets + "/" + p.file);
        ASSERT_NE(plist, nullptr);
        auto config = engine::ParticleConfig::fromDictionary(*plist, p.file);
        ASSERT_TRUE(config.has_value());
        EXPECT_GT(config->maxParticles, 0u);
        // Only the finite effect has its duration checked: it must be above 0 and at most 10. The
        // other file's duration is left open.
        if (p.finite) {
            EXPECT_GT(config->duration, 0);
            EXPECT_LE(config->duration, 10);
        }
        auto* file = plist->stringForKey("textureFileName");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(engine::loadPngFile(kAssets + "/" + file->getString()).has_value());
        auto* data = plist->stringForKey("textureImageData");
        ASSERT_NE(data, nullptr);
        // The texture is also embedded in the property list, as a PNG packed with gzip and written
        // as Base64, so it is undone in the reverse order: text to bytes, bytes to PNG, PNG to
        // image. The separate file and the embedded copy are each loaded, but not compared with
        // each other.
        auto gz = engine::decodeBase64(data->getString());
        ASSERT_TRUE(gz.has_value());
        const auto png = gunzip(*gz);
        EXPECT_TRUE(engine::decodePng(png.data(), png.size(), p.file).has_value());
    }
}

} // namespace
