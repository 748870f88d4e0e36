// The H.264 and WebM presets make files a web browser plays: each is loaded by Chromium (Debian's,
// headless) in a <video> element, which must report the picture's width and height as ffprobe
// reads them from the file. H.265 is left out: Chromium decodes it only through a hardware
// decoder, which a server has not; the MPEG-4 Part 2 presets are left out because no browser
// decodes them at all.
#include "EngineRun.h"
#include "PresetJobs.h"
#include "Probe.h"
#include "fixtures/AviFixture.h"
#include "fixtures/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace pellucor::test {
namespace {

namespace fs = std::filesystem;

// What Chromium reports for the file: "WIDTHxHEIGHT" once it has decoded the first picture,
// "error N" when it cannot play it, "" when the page never finished.
std::string browserPictureSize(const fs::path& folder, const std::string& file) {
    std::ofstream(folder / "page.html") << R"(<!doctype html><html><body><pre id="result">pending</pre><script>
const v = document.createElement("video");
v.muted = true;
v.preload = "auto";
const show = (text) => { document.getElementById("result").textContent = "[" + text + "]"; };
v.onloadeddata = () => show(v.videoWidth + "x" + v.videoHeight);
v.onerror = () => show("error " + (v.error ? v.error.code : "?"));
v.src = ")" + file + R"(";
document.body.appendChild(v);
</script></body></html>)";
    // As a server runs it: no sandbox for root, no network, a profile of its own.
    const std::string dom =
        commandOutput("timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                      "--disable-background-networking --disable-component-update --disable-sync --user-data-dir='" +
                      (folder / "profile").string() + "' --allow-file-access-from-files --virtual-time-budget=20000 " +
                      "--dump-dom 'file://" + (folder / "page.html").string() + "' 2>/dev/null");
    const auto open = dom.find("<pre id=\"result\">[");
    if (open == std::string::npos) return "";
    const auto start = open + std::string("<pre id=\"result\">[").size();
    return dom.substr(start, dom.find(']', start) - start);
}

TEST(BrowserPlayback, EveryH264AndWebmPresetPlaysInChromium) {
    ASSERT_FALSE(commandOutput("command -v chromium").empty()) << "chromium is missing: tools/setup.sh installs it";
    fixtures::TempDir dir;
    fixtures::AviSpec spec;
    spec.width = 320;
    spec.height = 240;
    const std::string source = fixtures::writeAvi(dir / "clip.avi", spec);
    const struct {
        OutputFormat format;
        int preset;
        const char* codec;
    } cases[] = {{presets::Mp4, 4, "h264"}, {presets::Mp4, 5, "h264"}, {presets::Mp4, 6, "h264"},
                 {presets::Webm, 0, "vp9"}, {presets::Webm, 1, "av1"}, {presets::Webm, 2, "vp9"}};
    for (const auto& c : cases) {
        const std::string name = presets::nameOf(c.format) + std::to_string(c.preset) + presets::extensionOf(c.format);
        SCOPED_TRACE(name);
        [&] {  // an ASSERT ends this case only
            EngineRun job;
            presets::configure(job.edit, c.format, c.preset, source, (dir / name).string());
            job.edit.Start();
            ASSERT_TRUE(job.waitForEnd());
            ASSERT_TRUE(job.stopped()) << job.describe();
            const Probed probed = probe((dir / name).string());
            const ProbedStream* video = probed.first("video");
            ASSERT_NE(video, nullptr) << name;
            ASSERT_EQ(video->get("codec_name"), c.codec) << name;
            EXPECT_EQ(browserPictureSize(dir.path(), name), video->get("width") + "x" + video->get("height")) << name;
        }();
    }
}

}  // namespace
}  // namespace pellucor::test
