// Values written through RegistryKey come back from the file with their type and bytes, and the
// registry layer's errors carry their exact texts.
#include "platform/Registry.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using pellucor::fixtures::readFile;
using pellucor::fixtures::TempDir;
using pellucor::platform::RegistryError;
using pellucor::platform::RegistryKey;
using pellucor::platform::RegType;

namespace {

const std::string kKey = "Software\\Tamrix\\Pellucor\\Setting";

std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// i*7+3 is cut to a byte, so values wrap: i=0 gives 3, i=1 gives 10, i=37 gives 262, stored as 6.
std::vector<std::uint8_t> sequence(std::size_t n) {
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

struct TypedCase {
    const char* name;
    RegType type;
    std::vector<std::uint8_t> data;
};

TEST(RegistryRoundTrip, EveryTypeKeepsItsTypeAndBytes) {
    // The list includes a type value outside the named ones and an odd-length REG_SZ. The test
    // expects both to come back with the same type and the same bytes.
    const std::vector<TypedCase> cases = {
        {"binary", RegType::Binary, bytes({0x00, 0xff, 0x10})},
        {"empty binary", RegType::Binary, {}},
        {"binary over many lines", RegType::Binary, sequence(300)},
        {"dword", RegType::Dword, bytes({0x2a, 0, 0, 0})},
        {"expand sz", RegType::ExpandSz, bytes({'%', 0, 'X', 0, '%', 0, 0, 0})},
        {"multi sz", RegType::MultiSz, bytes({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
        {"qword", RegType::Qword, bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"none", RegType::None, bytes({9})},
        {"a type of another tool", static_cast<RegType>(0x20000), sequence(40)},
        {"sz in hex form, odd length", RegType::Sz, bytes({'a', 0, 'b'})},
    };
    TempDir dir;
    const auto hive = dir / "user.reg";
    {
        RegistryKey key(hive);
        ASSERT_TRUE(key.openKey(kKey, true));
        // All the values are held pending and saved when the key is destroyed at the end of this
        // block.
        for (const TypedCase& c : cases) key.writeRaw(c.name, c.type, c.data);
    }
    RegistryKey key(hive);
    ASSERT_TRUE(key.openKey(kKey, false));
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(key.valueExists(c.name));
        EXPECT_EQ(key.dataType(c.name), c.type);
        // readRaw returns exactly the bytes that were written, with no padding or terminator
        // added.
        EXPECT_EQ(key.readRaw(c.name), c.data);
    }
}

struct TextCase {
    const char* name;
    std::string text;
};

TEST(RegistryRoundTrip, TextsComeBackUnchanged) {
    const std::vector<TextCase> cases = {
        {"empty", ""},
        {"plain", "C:/Users/me/Videos"},
        {"quotes and backslashes", "he said \"a\\b\" \\\\server\\ \""},
        {"ends with backslash", "folder\\"},
        {"line breaks", "one\r\ntwo\nthree"},
        {"control characters", std::string("a\x01"
                                           "b\x1f")},
        {"tab", "a\tb"},
        {"non-latin", "Видео 動画 🎬"},
        {"bytes that are not UTF-8", std::string("caf\xe9 \xff\xfe")},
        {"equals and brackets", "=[x]=\"@\""},
        {"long", std::string(5000, 'x')},
    };
    TempDir dir;
    const auto hive = dir / "user.reg";
    {
        RegistryKey key(hive);
        ASSERT_TRUE(key.openKey(kKey, true));
        for (const TextCase& c : cases) {
            // Each text is stored twice, as REG_SZ and as REG_EXPAND_SZ, so both encodings are
            // checked against the same cases.
            key.writeString(std::string("sz ") + c.name, c.text);
            key.writeExpandString(std::string("expand ") + c.name, c.text);
        }
        // An empty name stands for the key's default value, which is written as an "@=" line.
        key.writeString("", "the default value");
    }
    RegistryKey key(hive);
    ASSERT_TRUE(key.openKey(kKey, false));
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key.dataType(std::string("sz ") + c.name), RegType::Sz);
        EXPECT_EQ(key.readString(std::string("sz ") + c.name), c.text);
        EXPECT_EQ(key.dataType(std::string("expand ") + c.name), RegType::ExpandSz);
        EXPECT_EQ(key.readString(std::string("expand ") + c.name), c.text);
    }
    EXPECT_EQ(key.readString(""), "the default value");
    // The default value is on a line of its own, with LF line ends on both sides.
    EXPECT_NE(readFile(hive).find("\n@=\"the default value\"\n"), std::string::npos);
}

TEST(RegistryRoundTrip, IntegersKeepTheirSign) {
    // The two extremes check that the sign survives the trip through an unsigned 32-bit DWORD.
    const std::vector<std::int32_t> values = {0, 1, -1, 42, INT32_MIN, INT32_MAX};
    TempDir dir;
    const auto hive = dir / "user.reg";
    {
        RegistryKey key(hive);
        ASSERT_TRUE(key.openKey(kKey, true));
        for (std::int32_t v : values) key.writeInteger("v" + std::to_string(v), v);
    }
    RegistryKey key(hive);
    ASSERT_TRUE(key.openKey(kKey, false));
    for (std::int32_t v : values) EXPECT_EQ(key.readInteger("v" + std::to_string(v)), v) << v;
    // -1 is stored in two's complement, as eight lowercase hex digits.
    EXPECT_NE(readFile(hive).find("\"v-1\"=dword:ffffffff\n"), std::string::npos);
}

TEST(RegistryRoundTrip, ValueNamesIgnoreCaseAndKeepTheirSpelling) {
    TempDir dir;
    const auto hive = dir / "user.reg";
    {
        RegistryKey key(hive);
        ASSERT_TRUE(key.openKey(kKey, true));
        key.writeInteger("PageIndex", 3);
    }
    {
        RegistryKey key(hive);
        // Key paths are matched without regard to case, as value names are.
        ASSERT_TRUE(key.openKey("software\\TAMRIX\\pellucor\\setting", false));
        EXPECT_TRUE(key.valueExists("PAGEINDEX"));
        EXPECT_EQ(key.readInteger("pageindex"), 3);
        // A write under a differently cased name replaces the existing value; it does not add a
        // second one.
        key.writeInteger("PAGEINDEX", 4);
        EXPECT_EQ(key.readInteger("PageIndex"), 4);  // a pending write is visible at once
    }
    const std::string text = readFile(hive);
    EXPECT_NE(text.find("\"PageIndex\"=dword:00000004"), std::string::npos) << text;
    // The stored name keeps the spelling from its first write; the later write's spelling never
    // reaches the file.
    EXPECT_EQ(text.find("PAGEINDEX"), std::string::npos) << text;
}

TEST(RegistryRoundTrip, KeysExistWithTheirParentsAndOnlyWhenAskedToCreate) {
    TempDir dir;
    // The folder "sub" does not exist yet.
    const auto hive = dir / "sub" / "user.reg";
    RegistryKey key(hive);
    EXPECT_FALSE(key.openKey(kKey, false));
    EXPECT_FALSE(std::filesystem::exists(hive)) << "a failed open must not create the file";
    // A leading backslash is accepted. With create=true, the missing folder and file are made when
    // the key is saved.
    ASSERT_TRUE(key.openKey("\\" + kKey, true));
    key.closeKey();
    EXPECT_NE(readFile(hive).find("[HKEY_CURRENT_USER\\" + kKey + "]\n"), std::string::npos);
    EXPECT_TRUE(key.openKey(kKey, false));
    // Parent keys exist because a descendant section exists, even though no section of their own
    // was written.
    EXPECT_TRUE(key.openKey("Software\\Tamrix\\Pellucor", false));
    EXPECT_TRUE(key.openKey("Software\\Tamrix", false));
    // Paths are matched by whole components, so a prefix of a key name is not a key.
    EXPECT_FALSE(key.openKey("Software\\Tamrix\\Pellu", false));
    EXPECT_FALSE(key.openKey(kKey + "\\Deeper", false));
}

struct ErrorCase {
    const char* name;
    std::function<void(RegistryKey&)> call;
    std::string message;
};

TEST(RegistryErrors, CarryTheRegistryLayersTexts) {
    TempDir dir;
    const auto hive = dir / "user.reg";
    {
        RegistryKey key(hive);
        ASSERT_TRUE(key.openKey(kKey, true));
        // Each value's size in bytes decides, together with its type, which of the two texts below
        // a failed read produces.
        key.writeString("One", "1");       // two bytes with its NUL: fits a DWORD's size
        key.writeString("Long", "12345");  // six bytes: does not
        key.writeInteger("Number", 5);
        key.writeBinary("Blob", {1, 2});
    }
    const std::vector<ErrorCase> cases = {
        {"text where a DWORD is read", [](RegistryKey& k) { k.readInteger("One"); }, "Invalid data type for 'One'"},
        {"long text where a DWORD is read", [](RegistryKey& k) { k.readInteger("Long"); },
         "Failed to get data for 'Long'"},
        {"missing DWORD", [](RegistryKey& k) { k.readInteger("Nothing"); }, "Failed to get data for 'Nothing'"},
        {"DWORD where text is read", [](RegistryKey& k) { k.readString("Number"); }, "Invalid data type for 'Number'"},
        {"binary where text is read", [](RegistryKey& k) { k.readString("Blob"); }, "Invalid data type for 'Blob'"},
        {"text where binary is read", [](RegistryKey& k) { k.readBinary("One"); }, "Invalid data type for 'One'"},
        {"missing binary", [](RegistryKey& k) { k.readBinary("Nothing"); }, "Failed to get data for 'Nothing'"},
        {"write with no key open",
         [](RegistryKey& k) {
             // Once the key is closed, nothing is open, so the write has no key to go to and
             // fails.
             k.closeKey();
             k.writeString("X", "y");
         },
         "Failed to set data for 'X'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {  // an ASSERT ends this case only
            // Each case gets a fresh key, so a failed call cannot leave state behind for the next
            // case.
            RegistryKey key(hive);
            ASSERT_TRUE(key.openKey(kKey, false));
            try {
                c.call(key);
                // This is reached only if the call returned without throwing.
                ADD_FAILURE() << c.name << ": no error";
            } catch (const RegistryError& e) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.name;
            }
        }();
    }
    RegistryKey key(hive);
    ASSERT_TRUE(key.openKey(kKey, false));
    // Unlike readInteger and readBinary, readString does not throw when a value is missing.
    EXPECT_EQ(key.readString("Nothing"), "") << "a missing text reads as empty, as the registry layer does";
}

TEST(RegistryErrors, AnUnwritableHiveFailsTheCloseNamingTheFirstValue) {
    TempDir dir;
    // A regular file stands where the hive's folder would have to be.
    pellucor::fixtures::writeFile(dir / "file", "not a folder");
    const auto hive = dir / "file" / "user.reg";  // its folder can never be created
    RegistryKey key(hive);
    // The open succeeds because nothing is written yet; the failure only shows when the pending
    // values are saved.
    ASSERT_TRUE(key.openKey(kKey, true));
    // The error message names the first value that was written, LogDir, not Indir.
    key.writeString("LogDir", "a");
    key.writeString("Indir", "b");
    try {
        key.closeKey();
        ADD_FAILURE() << "no error";
    } catch (const RegistryError& e) {
        // The value the registry layer names, then why the file could not be written.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Failed to set data for 'LogDir': cannot create the folder '" + (dir / "file").string() + "'", 0),
                  0u)
            << e.what();
    }
    // A failed close still leaves the key closed, so no pending value can be read back.
    EXPECT_FALSE(key.valueExists("LogDir")) << "the key is closed after a failed close";
}

}  // namespace
