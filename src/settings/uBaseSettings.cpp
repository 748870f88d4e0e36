/*
 * Stores a settings object's published properties, the four base ones first and then the
 * subclass's own, as values of one registry key in the hive at HivePath, converting them through
 * text. LoadSettings reads each property that is not excluded, checks it with ValueProblem and
 * records its text in stored_. SaveSettings writes only what differs from that record or is
 * missing from the hive, then records what it wrote. Before any load the record is empty, so every
 * property counts as changed. A key that could not be opened at load sets hiveProblem_, and saving
 * then refuses any change.
 */
#include "settings/uBaseSettings.h"

#include "text/AsciiCase.h"
#include "text/IntegerText.h"

#include "platform/Registry.h"

#include <array>
#include <iostream>
#include <typeinfo>

namespace pellucor {

namespace {

// The constructor's ExcludedProperties lists all four, so load and save skip them, but Assign
// still copies every one except Name.
const std::array<PublishedPropertyInfo, 4> kBaseProperties = {
    publish("Name", &TBaseSettings::Name),
    publish("Tag", &TBaseSettings::Tag),
    publish("AutoLoad", &TBaseSettings::AutoLoad),
    publish("RegistryKey", &TBaseSettings::RegistryKey),
};

// T must match the property's kind, because std::get throws std::bad_variant_access otherwise;
// callers pick T from info.kind.
template <class T>
T& member(TBaseSettings& object, const PublishedPropertyInfo& info) {
    return object.*std::get<T TBaseSettings::*>(info.member);
}

template <class T>
const T& member(const TBaseSettings& object, const PublishedPropertyInfo& info) {
    return object.*std::get<T TBaseSettings::*>(info.member);
}

}  // namespace

std::string_view kindName(PropertyKind kind) {
    switch (kind) {
    case PropertyKind::String: return "String";
    case PropertyKind::Integer: return "Integer";
    case PropertyKind::Boolean: return "Boolean";
    }
    return "?";
}

TBaseSettings::TBaseSettings()
    : HivePath(platform::defaultHivePath()), ExcludedProperties{"RegistryKey", "AutoLoad", "Name", "Tag"} {}

TBaseSettings::~TBaseSettings() { saveOnDestroy(); }

// Runs at most once across the derived and base destructors. It is noexcept because destructors
// call it, so a failed save is only reported on standard error. Nothing is saved when AutoLoad is
// false.
void TBaseSettings::saveOnDestroy() noexcept {
    if (destroySaveDone_) return;
    destroySaveDone_ = true;
    if (!AutoLoad) return;
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        std::cerr << "Pellucor: the settings could not be saved: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Pellucor: the settings could not be saved." << std::endl;
    }
}

void TBaseSettings::Assign(const TBaseSettings& source) {
    // Copying from another settings class would match properties by name by accident; the
    // framework refuses that, and so do we. A bare TBaseSettings takes from any settings object.
    if (typeid(source) != typeid(*this) && typeid(*this) != typeid(TBaseSettings))
        throw std::invalid_argument("Cannot assign a " + std::string(source.ClassName()) + " to a " +
                                    std::string(ClassName()));
    if (&source == this) return;
    // Properties match by name without regard to case, and Name is skipped so the target keeps its
    // own. A property the target lacks, or one whose kind differs, is skipped. Values are copied
    // without ValueProblem's check.
    for (int p = 0; p < source.PublishedPropertyCount(); ++p) {
        const PublishedPropertyInfo& from = source.PublishedProperty(p);
        if (text::EqualsNoCase(from.name, "Name")) continue;
        const std::optional<int> target = FindPublishedProperty(from.name);
        if (!target) continue;
        const PublishedPropertyInfo& to = PublishedProperty(*target);
        if (to.kind != from.kind) continue;
        switch (from.kind) {
        case PropertyKind::String: member<std::string>(*this, to) = member<std::string>(source, from); break;
        case PropertyKind::Integer: member<std::int32_t>(*this, to) = member<std::int32_t>(source, from); break;
        case PropertyKind::Boolean: member<bool>(*this, to) = member<bool>(source, from); break;
        }
    }
}

// With AutoLoad false nothing is read and no messages come back.
std::vector<std::string> TBaseSettings::Loaded() { return AutoLoad ? LoadSettings() : std::vector<std::string>{}; }

void TBaseSettings::SaveSettings() {
    if (RegistryKey.empty()) return;
    const int count = PublishedPropertyCount();
    auto changed = [&](int p) {
        // A property counts as changed when it has no record or its text now differs. For example,
        // a value read as "22" and then set to "24" is changed; the save writes it and records
        // "24", so the next save skips it.
        return p >= static_cast<int>(stored_.size()) || !stored_[p] || *stored_[p] != propertyText(p);
    };
    // While the hive is unreadable, a save with nothing to write returns quietly, but any real
    // change throws, matching the load message that says changes will not be stored.
    if (!hiveProblem_.empty()) {
        // The hive could not be read at start: writing would replace what it holds.
        for (int p = 0; p < count; ++p)
            if (!IsExcluded(PublishedPropertyName(p)) && changed(p)) throw platform::RegistryError(hiveProblem_);
        return;
    }
    platform::RegistryKey key(HivePath);
    if (!key.openKey(RegistryKey, true)) throw platform::RegistryError(key.hiveError());
    std::vector<int> written;
    for (int p = 0; p < count; ++p) {
        const PublishedPropertyInfo& info = PublishedProperty(p);
        if (IsExcluded(info.name)) continue;
        const std::string name(info.name);
        // An unchanged value is still written when the hive lacks it, as with a property that was
        // absent at load.
        if (!changed(p) && key.valueExists(name)) continue;
        switch (info.kind) {
        case PropertyKind::String: key.writeString(name, member<std::string>(*this, info)); break;
        case PropertyKind::Integer: key.writeInteger(name, member<std::int32_t>(*this, info)); break;
        case PropertyKind::Boolean: key.writeInteger(name, member<bool>(*this, info) ? 1 : 0); break;
        }
        written.push_back(p);
    }
    key.closeKey();
    // Only the properties written here get a new record; the resize first covers a record shorter
    // than the property list, as before any load.
    stored_.resize(static_cast<std::size_t>(count));
    for (int p : written) stored_[p] = propertyText(p);
}

std::vector<std::string> TBaseSettings::LoadSettings() {
    std::vector<std::string> messages;
    if (RegistryKey.empty()) return messages;
    const int count = PublishedPropertyCount();
    // Every load starts with no record, so a property left without one below counts as changed at
    // the next save.
    stored_.assign(static_cast<std::size_t>(count), std::nullopt);
    inHive_.assign(static_cast<std::size_t>(count), false);
    hiveProblem_.clear();
    platform::RegistryKey key(HivePath);
    if (!key.openKey(RegistryKey, true)) {
        hiveProblem_ =
            key.hiveError() + ". Pellucor runs with its default settings, and changes made now will not be stored.";
        // Recording the defaults lets a save with no changes return quietly instead of throwing
        // hiveProblem_.
        for (int p = 0; p < count; ++p) stored_[p] = propertyText(p);  // what "changed" is measured against
        return messages;
    }
    for (int p = 0; p < count; ++p) {
        const PublishedPropertyInfo& info = PublishedProperty(p);
        const std::string name(info.name);
        if (IsExcluded(name)) continue;
        if (!key.valueExists(name)) {
            stored_[p] = propertyText(p);  // the save adds it if the hive still lacks it then
            continue;
        }
        const std::string before = propertyText(p);
        try {
            switch (info.kind) {
            case PropertyKind::String: member<std::string>(*this, info) = key.readString(name); break;
            case PropertyKind::Integer: member<std::int32_t>(*this, info) = key.readInteger(name); break;
            // Only 0 and 1 are ever written; any other number is a hand edit meaning "on".
            case PropertyKind::Boolean: member<bool>(*this, info) = key.readInteger(name) != 0; break;
            }
        } catch (const platform::RegistryError& e) {
            messages.emplace_back(e.what());  // the property keeps its value; the load goes on
            // Left without a record, the kept value counts as changed, and the next save writes it
            // over the unreadable one.
            continue;
        }
        // A value that reads but fails ValueProblem is restored from the text taken before the
        // read. Like an unreadable value it gets no record, so the next save writes the kept value
        // over it.
        if (const std::string problem = ValueProblem(p); !problem.empty()) {
            assignPropertyText(p, before);  // like a value of the wrong type: the value it had stays
            messages.push_back(problem);
            continue;
        }
        stored_[p] = propertyText(p);
        // inHive_ is true only for values read and accepted here.
        inHive_[p] = true;
    }
    key.closeKey();
    return messages;
}

std::string TBaseSettings::ValueProblem(int /*position*/) const { return {}; }

int TBaseSettings::PublishedPropertyCount() const {
    return static_cast<int>(kBaseProperties.size() + ownProperties().size());
}

// Positions 0 to 3 are the base properties, and the rest index ownProperties; a position outside
// the list throws std::out_of_range.
const PublishedPropertyInfo& TBaseSettings::PublishedProperty(int position) const {
    if (position < 0 || position >= PublishedPropertyCount())
        throw std::out_of_range("no published property at position " + std::to_string(position));
    const auto base = static_cast<int>(kBaseProperties.size());
    return position < base ? kBaseProperties[static_cast<std::size_t>(position)]
                           : ownProperties()[static_cast<std::size_t>(position - base)];
}

std::string_view TBaseSettings::PublishedPropertyName(int position) const { return PublishedProperty(position).name; }

std::optional<int> TBaseSettings::FindPublishedProperty(std::string_view name) const {
    for (int p = 0; p < PublishedPropertyCount(); ++p)
        if (text::EqualsNoCase(PublishedProperty(p).name, name)) return p;
    return std::nullopt;
}

bool TBaseSettings::IsExcluded(std::string_view name) const {
    for (const std::string& excluded : ExcludedProperties)
        if (text::EqualsNoCase(excluded, name)) return true;
    return false;
}

std::string TBaseSettings::propertyText(int position) const {
    const PublishedPropertyInfo& info = PublishedProperty(position);
    switch (info.kind) {
    case PropertyKind::String: return member<std::string>(*this, info);
    // Integers become decimal text and Booleans "true" or "false". stored_ compares against this
    // text, not against the 1 or 0 in the hive.
    case PropertyKind::Integer: return std::to_string(member<std::int32_t>(*this, info));
    case PropertyKind::Boolean: return member<bool>(*this, info) ? "true" : "false";
    }
    return {};
}

// The value is checked only after it is assigned; one that ValueProblem refuses is undone, and
// PropertyValueError is thrown. A text that does not parse throws from assignPropertyText before
// the member changes.
void TBaseSettings::setPropertyText(int position, const std::string& text) {
    const std::string before = propertyText(position);
    assignPropertyText(position, text);
    if (const std::string problem = ValueProblem(position); !problem.empty()) {
        assignPropertyText(position, before);
        throw PropertyValueError(problem);
    }
}

void TBaseSettings::assignPropertyText(int position, const std::string& text) {
    const PublishedPropertyInfo& info = PublishedProperty(position);
    switch (info.kind) {
    case PropertyKind::String: member<std::string>(*this, info) = text; return;
    case PropertyKind::Integer: {
        const std::optional<std::int32_t> value = text::ParseInt32(text);
        if (!value) throw PropertyValueError("'" + text + "' is not a valid integer value");
        member<std::int32_t>(*this, info) = *value;
        return;
    }
    case PropertyKind::Boolean:
        // Accepts "true" or "false" in any case, or "1" or "0"; a text such as "yes" throws.
        if (text::EqualsNoCase(text, "true") || text == "1")
            member<bool>(*this, info) = true;
        else if (text::EqualsNoCase(text, "false") || text == "0")
            member<bool>(*this, info) = false;
        else
            throw PropertyValueError("'" + text + "' is not a valid Boolean value (true, false, 1 or 0)");
        return;
    }
}

}  // namespace pellucor
