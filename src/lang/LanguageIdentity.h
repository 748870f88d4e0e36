#pragma once
// What a language file says of itself in its [Language] section: the language's name in its own
// words ("Deutsch"), which the language menu shows, and its code ("de"), by which the texts that
// do not come from the file follow it: Qt's own (its file dialog, Yes and No) and the help text.
// Read only; any thread.
#include <string>

namespace pellucor::lang {

struct LanguageIdentity {
    std::string name;  // the file's Name, or its file name without ".lng" when it gives none
    std::string code;  // the file's Code ("de", "pt_BR"); empty when it gives none or not a code
};

LanguageIdentity IdentityOf(const std::string& languageFile);

}  // namespace pellucor::lang
