#pragma once
// The folder the pictures go into: PELLUCOR_SCREENSHOTS, made if missing. Empty (after a test
// failure that says why) when the variable is unset or the folder cannot be made.
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

inline QString screenshotFolder() {
    const QString folder = qEnvironmentVariable("PELLUCOR_SCREENSHOTS");
    if (folder.isEmpty()) {
        ADD_FAILURE() << "PELLUCOR_SCREENSHOTS must name the folder for the pictures";
        return {};
    }
    if (!QDir().mkpath(folder)) {
        ADD_FAILURE() << "cannot make " << folder.toStdString();
        return {};
    }
    return folder;
}

// A picture's file name: base, then PELLUCOR_SCREENSHOT_SUFFIX (the run at 150 % gives "-150"),
// then ".png".
inline QString screenshotName(const char* base) {
    return QString::fromLatin1(base) + qEnvironmentVariable("PELLUCOR_SCREENSHOT_SUFFIX") + QStringLiteral(".png");
}
