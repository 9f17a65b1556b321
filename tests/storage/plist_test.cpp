/*
 * Checks the reading and writing of property lists, and the Base64 coding beside them. Short XML
 * texts go through the reader, and the tests look at the resulting tree of dictionaries, arrays
 * and text leaves, or at the error that names the source and line. The writer is judged mostly by
 * reading its output back, so a fault in the reader can show up in the writer's tests too. Trees
 * belong to the autorelease pool, which is drained after each test of the fixture, so their
 * pointers must not outlive a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ScratchDirectory.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/base/Utf8.h"
#include "engine/storage/Base64.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/PlistWriter.h"

using namespace engine;

namespace {

const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

std::string plist(const std::string& body) {
    return kHeader + body + "\n</plist>\n";
}

// Opens all the arrays before closing them: a depth of 2 gives <array><array></array></array>. It
// is used to reach the reader's depth limit and to go past it.
std::string nestedArrays(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml;
}

// The name passed here is what error texts begin with, as in "test.plist:5:". Null is returned on
// bad input, and a caller that doesn't want the reason may leave `error` out.
Dictionary* read(const std::string& xml, std::string* error = nullptr) {
    return PlistReader::dictionaryWithData(xml.data(), xml.size(), "test.plist", error);
}

// Without the drain, trees made in one test would stay alive into the next.
class PlistTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

} // namespace

TEST_F(PlistTest, EveryLeafReadsAsTextAndAsNumber) {
    // One element seen through each way of reading it. A string keeps its spaces, an integer loses
    // those around it, and data loses its line breaks but stays encoded. Numbers come from the
    // leading part of the text, so the date gives 2013 and "hello" gives 0. In these rows the
    // boolean follows the float and not the integer: -1e-7 is 0 as an integer yet true.
    struct Case {
        const char* element;
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    } cases[] = {
        {"<string>12</string>", "12", 12, 12, true},
        {"<string> 2.75 </string>", " 2.75 ", 2, 2.75f, true},
        {"<string>hello &amp; &lt;world&gt;</string>", "hello & <world>", 0, 0, false},
        {"<string><![CDATA[a<b]]></string>", "a<b", 0, 0, false},
        {"<string>   </string>", "   ", 0, 0, false},
        {"<string/>", "", 0, 0, false},
        {"<integer>-42</integer>", "-42", -42, -42, true},
        {"<integer>\n  7\n</integer>", "7", 7, 7, true},
        {"<real>75.5</real>", "75.5", 75, 75.5f, true},
        {"<real>-1e-7</real>", "-1e-7", 0, -1e-7f, true},
        {"<true/>", "1", 1, 1, true},
        {"<false/>", "0", 0, 0, false},
        {"<date>2013-04-01T00:00:00Z</date>", "2013-04-01T00:00:00Z", 2013, 2013, true},
        {"<data>\n  aGVs\n  bG8=\n</data>", "aGVsbG8=", 0, 0, false},
    };
    for (const Case& c : cases) {
        std::string error;
        Dictionary* root = read(plist(std::string("<dict><key>v</key>") + c.element + "</dict>"), &error);
        ASSERT_NE(root, nullptr) << c.element << ": " << error;
        // The element's own type is gone after parsing: integer, real, boolean, date and data are
        // all fetched as a String.
        String* leaf = root->stringForKey("v");
        ASSERT_NE(leaf, nullptr) << c.element;
        EXPECT_EQ(leaf->getString(), c.text) << c.element;
        EXPECT_EQ(leaf->intValue(), c.asInt) << c.element;
        EXPECT_FLOAT_EQ(leaf->floatValue(), c.asFloat) << c.element;
        EXPECT_EQ(leaf->boolValue(), c.asBool) << c.element;
    }
}

TEST_F(PlistTest, NestedContainersKeepOrderAndShape) {
    // The shape of a room file: rooms holding arrays of dictionaries, with empty and absent arrays.
    Dictionary* root = read(plist(R"(
<dict>
    <key>ROOM_1</key>
    <dict>
        <key>FLOOR</key>
        <array><string>a</string><integer>2</integer><dict/></array>
        <key>BOX</key>
        <array>
            <dict><key>X</key><integer>3</integer><key>Y</key><real>4.5</real><key>TYPE</key><string>2</string></dict>
            <dict><key>X</key><string>-1</string><key>Y</key><integer>0</integer><key>TYPE</key><integer>1</integer></dict>
        </array>
        <key>CAM</key>
        <array/>
        <key>nested</key>
        <array><array><array><true/></array></array></array>
    </dict>
    <key>dup</key><string>first</string>
    <key>dup</key><string>last</string>
    <key></key><string>empty key</string>
</dict>)"));
    ASSERT_NE(root, nullptr);
    // ROOM_1, "dup" and the empty key. The repeated "dup" counts once, and the checks below show
    // that its last value wins.
    EXPECT_EQ(root->count(), 3u);
    EXPECT_NE(read("\xEF\xBB\xBF" + plist("<dict/>")), nullptr) << "a byte-order mark is allowed";
    EXPECT_NE(read("<dict><key>a</key><string>b</string></dict>"), nullptr)
        << "a bare root dictionary is allowed";
    // The root dictionary counts as a level too, so kMaxDepth - 1 arrays inside it land exactly on
    // the limit, which is still accepted.
    std::string deepest = plist("<dict><key>a</key>" + nestedArrays(PlistReader::kMaxDepth - 1) + "</dict>");
    EXPECT_NE(read(deepest), nullptr);
    EXPECT_EQ(root->stringForKey("dup")->getString(), "last");
    EXPECT_EQ(root->stringForKey("")->getString(), "empty key");
    Dictionary* room = root->dictionaryForKey("ROOM_1");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->arrayForKey("FLOOR")->count(), 3u);
    // The empty dictionary keeps its place in the array as an object of its own type.
    EXPECT_NE(room->arrayForKey("FLOOR")->objectAtIndexAs<Dictionary>(2), nullptr);
    EXPECT_EQ(room->arrayForKey("CAM")->count(), 0u);
    // An absent array is null, while the empty CAM above is an array of count 0. Code that reads a
    // room has to deal with both.
    EXPECT_EQ(room->arrayForKey("ENEMY"), nullptr);
    Array* boxes = room->arrayForKey("BOX");
    ASSERT_EQ(boxes->count(), 2u);
    auto* first = boxes->objectAtIndexAs<Dictionary>(0);
    auto* second = boxes->objectAtIndexAs<Dictionary>(1);
    EXPECT_EQ(first->stringForKey("X")->intValue(), 3);
    EXPECT_FLOAT_EQ(first->stringForKey("Y")->floatValue(), 4.5f);
    EXPECT_EQ(first->stringForKey("TYPE")->intValue(), 2);
    EXPECT_FLOAT_EQ(second->stringForKey("X")->floatValue(), -1);
    EXPECT_EQ(second->stringForKey("TYPE")->intValue(), 1);
    // arrayForKey gives the outermost of three arrays. Each index 0 goes one level down, and the
    // innermost one holds the boolean.
    auto* deep = room->arrayForKey("nested")->objectAtIndexAs<Array>(0)->objectAtIndexAs<Array>(0);
    EXPECT_TRUE(deep->objectAtIndexAs<String>(0)->boolValue());
}

TEST_F(PlistTest, BadInputIsReportedWithFileAndLine) {
    struct Case {
        std::string xml;
        const char* where; // the start of the error text
        const char* what;  // a piece of it
    } cases[] = {
        {plist("<dict>\n<key>a</key>\n<string>x</strin>\n</dict>"), "test.plist:5:", "malformed XML"},
        {plist("<dict>\n<key>a</key>\n<string>x"), "test.plist:", "malformed XML"},
        {"", "test.plist:1:", "malformed XML"},
        {"garbage\x01\xff", "test.plist:1:", "malformed XML"},
        {plist("<dict>\n<key>a</key>\n</dict>"), "test.plist:4:", "key \"a\" has no value"},
        {plist("<dict>\n<string>a</string>\n</dict>"), "test.plist:4:", "where a <key> was expected"},
        {plist("<dict>\n<key>a</key>\n<float>1</float>\n</dict>"),
         "test.plist:5:", "unknown element <float>"},
        {plist("<dict>\n<key>a</key><string>x<b/></string>\n</dict>"),
         "test.plist:4:", "<b> inside <string>"},
        {plist("<dict>\nstray\n</dict>"), "test.plist:3:", "text directly inside <dict>"},
        {plist("<array/>"), "test.plist:3:", "the root is not a dictionary"},
        {plist(""), "test.plist:2:", "<plist> holds no value"},
        {plist("<dict/>\n<dict/>"), "test.plist:4:", "more than one value"},
        {"<?xml version=\"1.0\"?>\n<html/>", "test.plist:2:", "the root element is <html>"},
        {plist(nestedArrays(PlistReader::kMaxDepth + 1)), "test.plist:3:", "nested deeper than"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(read(c.xml, &error), nullptr) << c.xml;
        // rfind starting at 0 can match only at the very start, so this tests that the error
        // begins with the file and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST_F(PlistTest, FilesAndAssetsAreReadThroughTheirPaths) {
    testsupport::ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
    // The stream is a temporary, destroyed at the end of the statement. That flushes and closes
    // the file before it is read below.
    std::ofstream(dir / "list.plist") << plist("<array><string>a</string><integer>1</integer></array>");
    std::ofstream(dir / "bad.plist") << plist("<dict>\n<key>x</key>");
    Array* list = PlistReader::arrayWithContentsOfFile((dir / "list.plist").string());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2u);
    std::string error;
    // A well-formed file still fails when its root is of the other kind. The same list was
    // accepted by the array reader just above.
    EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile((dir / "list.plist").string(), &error), nullptr);
    EXPECT_NE(error.find("list.plist:3: the root is not a dictionary"), std::string::npos) << error;
    EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile((dir / "bad.plist").string(), &error), nullptr);
    EXPECT_EQ(error.rfind((dir / "bad.plist").string() + ":5: malformed XML", 0), 0u) << error;
    EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile((dir / "none.plist").string(), &error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // Opening a directory for reading can succeed on some systems and fail only at the read, so it
    // gets a message of its own.
    EXPECT_EQ(PlistReader::dictionaryWithContentsOfFile(dir.string(), &error), nullptr);
    EXPECT_NE(error.find("it is a directory"), std::string::npos) << error;
    EXPECT_EQ(PlistReader::dictionaryWithAsset("no-such-asset.plist", &error), nullptr);
    EXPECT_NE(error.find("asset not found"), std::string::npos);
}

// What XML has no form for is written as U+FFFD, one for each bad byte or character, so that the
// document is well-formed for any reader; the rest of the text stays as it was.
TEST_F(PlistTest, WrittenTextIsAlwaysWellFormedXml) {
    // The count of replacements depends on what is wrong. A surrogate isn't valid UTF-8, so each
    // of its three bytes is replaced, while U+FFFE is a properly encoded character that XML
    // forbids and is replaced once. DEL is allowed by XML and stays.
    struct Case {
        std::string text;
        std::string written;
    } cases[] = {
        {"caf\xc3", "caf\uFFFD"},               // a sequence cut short
        {"\xff\xfe ok", "\uFFFD\uFFFD ok"},      // bytes that start nothing
        {"\xc0\xaf", "\uFFFD\uFFFD"},            // an overlong "/"
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},    // a surrogate
        {"\x01\x1f\x7f", "\uFFFD\uFFFD\x7f"},     // control characters but DEL
        {"\xef\xbf\xbe", "\uFFFD"},              // U+FFFE
        {"tab\tcr\rlf\n 秒 \xf0\x9f\x99\x82", "tab\tcr\rlf\n 秒 \xf0\x9f\x99\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlistWriter writer;
        writer.beginDictionary();
        // The same text serves as key and value, since both have to be cleaned in the same way for
        // the lookup below to find it.
        writer.key(c.text);
        writer.string(c.text);
        writer.endDictionary();
        std::string xml = writer.finish();
        EXPECT_EQ(validUtf8(xml), xml);
        // The only numeric reference allowed is the one for a carriage return. Written raw, a
        // parser would turn it into a line feed. A reference can't rescue the other control
        // characters, because XML 1.0 forbids them in that form too.
        for (std::size_t at = xml.find("&#"); at != std::string::npos; at = xml.find("&#", at + 1)) {
            EXPECT_EQ(xml.compare(at, 5, "&#13;"), 0) << xml;
        }
        Dictionary* back = read(xml);
        ASSERT_NE(back, nullptr) << xml;
        // Looked up by the cleaned text: a key with bad bytes doesn't come back under its original
        // name.
        ASSERT_NE(back->stringForKey(c.written), nullptr) << xml;
        EXPECT_EQ(back->stringForKey(c.written)->getString(), c.written);
        EXPECT_EQ(xmlSafeText(c.text), c.written);
    }
}

TEST_F(PlistTest, WrittenTreesReadBackUnchanged) {
    Dictionary* root = Dictionary::create();
    // Texts that a careless writer or reader would change: markup characters, outer spaces, a
    // carriage return, DEL, characters beyond ASCII, and nothing at all.
    const std::string awkward[] = {"&<>\"'", "  spaced  ", "line\nbreak\ttab\rreturn", "\x7f", "日本語 秒", ""};
    Array* texts = Array::create();
    for (const std::string& text : awkward) {
        texts->addObject(String::create(text));
        // The prefix gives each text a key of its own. For the empty text the key is "key ", so a
        // space at the end of a key has to survive as well.
        root->setObject(String::create(text), "key " + text);
    }
    root->setObject(texts, "texts");
    Dictionary* inner = Dictionary::create();
    inner->setObject(Array::create(), "empty array");
    inner->setObject(Dictionary::create(), "empty dict");
    root->setObject(inner, "inner");

    std::string xml;
    ASSERT_TRUE(PlistWriter::toXml(root, xml));
    Dictionary* back = read(xml);
    ASSERT_NE(back, nullptr) << xml;
    EXPECT_EQ(back->allKeys(), root->allKeys());
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        EXPECT_EQ(back->stringForKey("key " + awkward[i])->getString(), awkward[i]);
        // Each text is checked as an array element as well as a dictionary value, because both
        // places have to keep it unchanged.
        EXPECT_EQ(back->arrayForKey("texts")->objectAtIndexAs<String>(i)->getString(), awkward[i]);
    }
    EXPECT_EQ(back->dictionaryForKey("inner")->arrayForKey("empty array")->count(), 0u);
    EXPECT_EQ(back->dictionaryForKey("inner")->dictionaryForKey("empty dict")->count(), 0u);

    struct NotALeaf : Ref {};
    // Lives on the stack, while `root` lives on until the pool is drained in TearDown, after this
    // object is gone.
    NotALeaf stranger;
    root->setObject(&stranger, "stranger");
    std::string error;
    // A type the writer doesn't know makes the call return false with a reason, rather than being
    // skipped.
    EXPECT_FALSE(PlistWriter::toXml(root, xml, &error));
    EXPECT_NE(error.find("not a Dictionary, Array or String"), std::string::npos);
    // Must come before the test ends, or `root` would still hold a pointer to the dead stack
    // object when it is destroyed.
    root->removeObjectForKey("stranger");
}

TEST_F(PlistTest, TypedLeavesKeepTheirValues) {
    // Picked for the edges of float: 16777217 is one past 2^24 and rounds to 16777216, followed by
    // the largest value, the smallest normal one and the smallest of all. Too few written digits
    // would change some of them.
    const float floats[] = {75.5f, 0.1f, 1e-7f, -3.25f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f};
    const double doubles[] = {0.1, -1e-300, 123456789.123456789};
    // The last one is 2^53 + 1, which a double can't hold, so an integer that went through a
    // double on its way would come back changed.
    const long long integers[] = {0, -1, 2147483647, -2147483648LL, 9007199254740993LL};
    PlistWriter writer;
    writer.beginArray();
    for (float f : floats)
        writer.real(f);
    for (double d : doubles)
        writer.real(d);
    for (long long i : integers)
        writer.integer(i);
    writer.boolean(true);
    writer.boolean(false);
    // XML has no number form for these. They are written as the plain words checked at the end.
    writer.real(std::nanf(""));
    writer.real(-INFINITY);
    writer.endArray();
    std::string xml = writer.finish();
    // The root is an array here, which the dictionary reader used by read() would refuse.
    Array* back = PlistReader::arrayWithData(xml.data(), xml.size(), "typed");
    ASSERT_NE(back, nullptr) << xml;
    std::size_t at = 0;
    // Each call moves on to the next element, so the checks below must follow the order of the
    // writes exactly, with one call for each value.
    auto text = [&] { return back->objectAtIndexAs<String>(at++)->getString(); };
    // Compared for equality, not closeness, and parsed straight to float so that no second
    // rounding through double can hide a difference.
    for (float f : floats)
        EXPECT_EQ(std::strtof(text().c_str(), nullptr), f);
    for (double d : doubles)
        EXPECT_EQ(std::strtod(text().c_str(), nullptr), d);
    for (long long i : integers)
        EXPECT_EQ(std::strtoll(text().c_str(), nullptr, 10), i);
    EXPECT_EQ(text(), "1");
    EXPECT_EQ(text(), "0");
    EXPECT_EQ(text(), "nan");
    EXPECT_EQ(text(), "-inf");
}

TEST(Base64Test, DecodesAndRefusesBadText) {
    // Padding may be left out and white space is skipped. Refused are a character outside the
    // alphabet, anything after the padding, too much padding, and a lone character, whose 6 bits
    // can't make a byte.
    struct Case {
        const char* text;
        const char* bytes; // null: refused
    } cases[] = {
        {"", ""},          {"aGVsbG8=", "hello"}, {"aGVsbG8", "hello"},   {"aGVs\n bG8h", "hello!"},
        {"YQ==", "a"},     {"YWI=", "ab"},        {"aGVsbG8=x", nullptr}, {"a", nullptr},
        {"aGV*", nullptr}, {"YQ===", nullptr},    {"=", nullptr},
    };
    for (const Case& c : cases) {
        // The result can be empty in two ways: "" decodes to zero bytes and counts as a success,
        // while refused text gives no value at all.
        auto bytes = decodeBase64(c.text);
        if (!c.bytes) {
            EXPECT_FALSE(bytes) << c.text;
            // There is no value to look into after a refusal, so the checks that dereference it
            // are skipped.
            continue;
        }
        ASSERT_TRUE(bytes) << c.text;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.bytes) << c.text;
    }
    // Holds each byte value once, so the longest round trip covers them all, zero and those above
    // 127 included.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // Sizes 0 to 3 go through each remainder of the three-byte groups, and so through each amount
    // of padding. 256 is 85 full groups and one byte over.
    for (std::size_t size : {0u, 1u, 2u, 3u, 256u}) {
        EXPECT_EQ(decodeBase64(encodeBase64(all.data(), size)),
                  std::vector<std::uint8_t>(all.begin(), all.begin() + size));
    }
}
