/*
 * Implements RegistryKey on top of the hive file. openKey reads the file under HiveLock and copies
 * the values of the matching section into values_. Writes collect in pending_ and reads look there
 * first, so a value written since open is seen at once. closeKey runs flush, which re-reads the
 * file under the lock, merges only the pending values into the key's section and saves the whole
 * hive. HiveUpgradeLock is a second, independent lock on "<hive>.upgrade.lock".
 */
#include "platform/Registry.h"

#include "text/AsciiCase.h"

#include "platform/RegFileStore.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <pwd.h>
#include <unistd.h>

namespace pellucor::platform {

// HiveLock appends ".lock", so this locks "<hive>.upgrade.lock", creating the folder if needed.
HiveUpgradeLock::HiveUpgradeLock(const std::filesystem::path& hive)
    : lock_(std::make_unique<regfile::HiveLock>(hive.string() + ".upgrade", true)) {}

// Defined here, where HiveLock is complete, because the header only forward-declares it for the
// unique_ptr.
HiveUpgradeLock::~HiveUpgradeLock() = default;

namespace {

constexpr const char* kRoot = "HKEY_CURRENT_USER";

// Message form: "<what> '<name>'".
[[noreturn]] void fail(const char* what, const std::string& name) {
    throw RegistryError(std::string(what) + " '" + name + "'");
}

// Tries HOME when set and non-empty, then the password database entry for the current user, and
// falls back to ".".
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Text that can stand between quotes on one line of the file: UTF-8 without control characters.
bool fitsQuoted(const std::string& text) {
    // Any byte below 0x20 other than tab, CR and LF included, forces the hex form; bytes of 0x80
    // and up pass here and isUtf8 then checks that they form valid sequences.
    for (unsigned char c : text)
        if (c < 0x20 && c != '\t') return false;
    return regfile::isUtf8(text);
}

// With no NUL, find returns npos and the whole text is kept.
std::string upToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

// The hive file sits below the config folder in a fixed subfolder path ending in "user.reg".
std::filesystem::path defaultHivePath() {
    std::filesystem::path config;
    // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else
        config = std::filesystem::path(homeFolder()) / ".config";
    return config / "Tamrix" / "Pellucor" / "user.reg";
}

std::vector<std::string> takeHiveMessages() { return regfile::takeMessages(); }

RegistryKey::RegistryKey(std::filesystem::path hive) : hive_(std::move(hive)) {}

// flush may throw RegistryError; it is reported on standard error because a destructor must not
// throw.
RegistryKey::~RegistryKey() {
    try {
        closeKey();
    } catch (const std::exception& e) {
        std::cerr << "Pellucor: " << e.what() << std::endl;
    }
}

bool RegistryKey::openKey(const std::string& path, bool canCreate) {
    // Flushes the previous key first, so this can throw for the key being left.
    closeKey();
    std::string sub = path;
    // One leading backslash and any number of trailing ones are dropped: "\Software\X\" becomes
    // "HKEY_CURRENT_USER\Software\X".
    if (!sub.empty() && sub.front() == '\\') sub.erase(0, 1);
    while (!sub.empty() && sub.back() == '\\') sub.pop_back();
    const std::string full = sub.empty() ? std::string(kRoot) : std::string(kRoot) + "\\" + sub;

    // Without a folder there is no lock to take and nothing to read; a read-only folder still
    // lets us read (loadHive then refuses to touch a bad file it cannot move aside).
    regfile::HiveLock lock(hive_, false);
    const regfile::LoadResult loaded = regfile::loadHive(hive_);
    // Empty after a good load, so a stale error from an earlier open does not linger.
    hiveError_ = loaded.error;
    if (!loaded.hive) return false;

    values_.clear();
    pending_.clear();
    // The root alone always counts as existing.
    bool exists = sub.empty() || loaded.hive->keyExists(full);
    // Every section with a matching path counts, ignoring case, and a later value replaces an
    // earlier one of the same name while keeping the first spelling: "a"=1 followed by "A"=2
    // leaves one value named "a" with 2.
    for (const regfile::Section& section : loaded.hive->sections) {
        if (!text::EqualsNoCase(section.path, full)) continue;
        for (const regfile::Entry& entry : section.entries) {
            if (!entry.isValue) continue;
            auto same = std::find_if(values_.begin(), values_.end(),
                                     [&](const Named& n) { return text::EqualsNoCase(n.name, entry.name); });
            if (same != values_.end())
                same->value = entry.value;
            else
                values_.push_back({entry.name, entry.value});
        }
    }
    // open_ stays false, so the values just read are not visible to any read.
    if (!exists && !canCreate) return false;
    created_ = !exists;
    keyPath_ = full;
    open_ = true;
    return true;
}

// Reset's destructor runs whether flush returns or throws, so the key ends up closed either way.
void RegistryKey::closeKey() {
    if (!open_) return;
    struct Reset {
        RegistryKey& k;
        ~Reset() {
            k.open_ = false;
            k.created_ = false;
            k.keyPath_.clear();
            k.values_.clear();
            k.pending_.clear();
        }
    } reset{*this};
    // A key that existed and got no writes leaves the file untouched.
    if (!pending_.empty() || created_) flush();
}

void RegistryKey::flush() {
    const std::string firstName = pending_.empty() ? std::string() : pending_.front().name;
    // For a key that was only created, failures are dropped; once values were written, the first
    // one's name goes into the thrown error.
    auto failed = [&](const std::string& why) {
        // Creating an empty key is a courtesy of opening; only lost values are an error.
        if (pending_.empty()) return;
        throw RegistryError("Failed to set data for '" + firstName + "': " + why);
    };
    regfile::HiveLock lock(hive_, true);
    if (!lock.locked()) return failed(lock.error());
    // Read again under the lock: another process may have saved since we opened.
    regfile::LoadResult loaded = regfile::loadHive(hive_);
    if (!loaded.hive) return failed(loaded.error);
    regfile::Hive& hive = *loaded.hive;
    regfile::Section* section = hive.findSection(keyPath_);
    if (!section) section = &hive.addSection(keyPath_);
    // Values are applied in write order; an existing value is replaced in place, keeping its
    // stored spelling, and new ones are appended to the section.
    for (const Named& w : pending_) {
        if (regfile::Entry* old = regfile::findValue(*section, w.name)) {
            old->value = w.value;
            old->lines = regfile::formatValue(old->name, w.value);
        } else {
            regfile::Entry entry;
            entry.isValue = true;
            entry.name = w.name;
            entry.value = w.value;
            entry.lines = regfile::formatValue(w.name, w.value);
            section->entries.push_back(std::move(entry));
        }
    }
    if (const std::string error = regfile::saveHive(hive_, hive); !error.empty()) failed(error);
}

// pending_ is searched before values_, so a write since open shadows the value read at open.
const regfile::RegValue* RegistryKey::find(const std::string& name) const {
    for (const auto* list : {&pending_, &values_})
        for (const Named& n : *list)
            if (text::EqualsNoCase(n.name, name)) return &n.value;
    return nullptr;
}

// Rewriting a name already pending replaces its value in place, so pending_ holds one entry per
// name in the order of first write.
void RegistryKey::put(const std::string& name, regfile::RegValue value) {
    if (!open_) fail("Failed to set data for", name);
    for (Named& n : pending_) {
        if (text::EqualsNoCase(n.name, name)) {
            n.value = std::move(value);
            return;
        }
    }
    pending_.push_back({name, std::move(value)});
}

bool RegistryKey::valueExists(const std::string& name) const { return open_ && find(name) != nullptr; }

RegType RegistryKey::dataType(const std::string& name) const {
    const regfile::RegValue* v = open_ ? find(name) : nullptr;
    return v ? static_cast<RegType>(v->type) : RegType::None;
}

// Quoted values hold UTF-8 bytes and are cut at the first NUL; hex values are decoded from
// UTF-16LE.
std::string RegistryKey::readString(const std::string& name) const {
    const regfile::RegValue* v = open_ ? find(name) : nullptr;
    if (!v) return {};
    if (v->type != TypeNumber(RegType::Sz) && v->type != TypeNumber(RegType::ExpandSz))
        fail("Invalid data type for", name);
    if (v->quoted) return upToNul(std::string(v->data.begin(), v->data.end()));
    return regfile::utf16leToUtf8(v->data);
}

std::int32_t RegistryKey::readInteger(const std::string& name) const {
    const regfile::RegValue* v = open_ ? find(name) : nullptr;
    // The size is checked before the type, so an oversized value of any type gives "Failed to get
    // data".
    if (!v || v->data.size() > 4) fail("Failed to get data for", name);
    if (v->type != TypeNumber(RegType::Dword)) fail("Invalid data type for", name);
    std::uint32_t u = 0;
    // Little-endian, zero-extended when shorter than four bytes: {0x01, 0x02} gives 0x0201, that
    // is 513.
    for (std::size_t i = 0; i < v->data.size(); ++i) u |= static_cast<std::uint32_t>(v->data[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

std::vector<std::uint8_t> RegistryKey::readBinary(const std::string& name) const {
    const regfile::RegValue* v = open_ ? find(name) : nullptr;
    if (!v) fail("Failed to get data for", name);
    if (v->type != TypeNumber(RegType::Binary)) fail("Invalid data type for", name);
    return v->data;
}

std::vector<std::uint8_t> RegistryKey::readRaw(const std::string& name) const {
    const regfile::RegValue* v = open_ ? find(name) : nullptr;
    if (!v) fail("Failed to get data for", name);
    return v->data;
}

// Quoted form: "a\tb" is stored as its UTF-8 bytes plus a NUL; "a\nb" fails fitsQuoted and is
// stored as UTF-16LE.
void RegistryKey::writeString(const std::string& name, const std::string& value) {
    const std::string text = upToNul(value);
    regfile::RegValue v;
    v.type = TypeNumber(RegType::Sz);
    if (fitsQuoted(text)) {
        v.quoted = true;
        v.data.assign(text.begin(), text.end());
        v.data.push_back(0);
    } else {
        v.data = regfile::utf16leWithNul(text);
    }
    put(name, std::move(v));
}

void RegistryKey::writeExpandString(const std::string& name, const std::string& value) {
    regfile::RegValue v;
    v.type = TypeNumber(RegType::ExpandSz);
    // Always the UTF-16LE hex form, whatever the text.
    v.data = regfile::utf16leWithNul(upToNul(value));
    put(name, std::move(v));
}

void RegistryKey::writeInteger(const std::string& name, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    regfile::RegValue v;
    v.type = TypeNumber(RegType::Dword);
    // Little-endian: -1 becomes FF FF FF FF and 513 becomes 01 02 00 00.
    v.data = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
              static_cast<std::uint8_t>(u >> 24)};
    put(name, std::move(v));
}

void RegistryKey::writeBinary(const std::string& name, const std::vector<std::uint8_t>& value) {
    writeRaw(name, RegType::Binary, value);
}

// Neither type nor data is checked; the bytes are stored exactly as given.
void RegistryKey::writeRaw(const std::string& name, RegType type, const std::vector<std::uint8_t>& data) {
    regfile::RegValue v;
    v.type = TypeNumber(type);
    v.data = data;
    put(name, std::move(v));
}

}  // namespace pellucor::platform
