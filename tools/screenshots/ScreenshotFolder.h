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
