#include "app/CakeGallery.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Worker.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace fs = std::filesystem;

namespace CakeGallery {

namespace {

constexpr const char* kTag = "gallery";
constexpr std::string_view kPrefix = "cake-";
constexpr std::string_view kExtension = ".png";
// The date and time in a name: digits where '#' stands.
constexpr std::string_view kStampPattern = "####-##-##-######";
// Same-second cakes are numbered from 2; more than this many in one second is not a child.
constexpr int kMostInOneSecond = 9999;

// Where a name sorts: by its date and time, then by its number (1 when it has none).
struct Order {
    std::string stamp;
    int number = 1;
};

// Stamps have a fixed width with the year first, so comparing them as text compares them in time.
// The numbers are compared as integers: as text, "10" would sort before "9".
bool newerFirst(const Order& a, const Order& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
}

bool endsWith(std::string_view s, std::string_view end) {
    // The length is tested first because the subtraction is unsigned and would wrap around for a
    // shorter string.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool allDigits(std::string_view s) {
    // An empty string is refused, which also rejects a name ending in a bare "-". The cast is
    // needed because isdigit is undefined for negative char values.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "cake-YYYY-MM-DD-HHMMSS.png" or "cake-YYYY-MM-DD-HHMMSS-N.png" with N from 2, nothing else.
std::optional<Order> orderOf(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix || !endsWith(name, kExtension)) return std::nullopt;
    // The prefix ends in '-' and the extension starts with '.', so the two cannot overlap in a
    // name. A name that passed the test above is therefore long enough for this subtraction.
    std::string_view body = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kExtension.size());
    if (body.size() < kStampPattern.size()) return std::nullopt;
    // Only the shape is checked, not the calendar: month 99 would pass. This is enough for
    // sorting, which needs nothing but digits in fixed places.
    for (std::size_t i = 0; i < kStampPattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(body[i])) != 0;
        if (kStampPattern[i] == '#' ? !digit : body[i] != kStampPattern[i]) return std::nullopt;
    }
    Order order{std::string(body.substr(0, kStampPattern.size()))};
    const std::string_view rest = body.substr(kStampPattern.size());
    if (rest.empty()) return order;
    const std::string_view number = rest.substr(1);
    // At most four digits keeps stoi in range and matches kMostInOneSecond. A leading zero is
    // refused so that each number has one spelling; otherwise "-2" and "-02" would be two files
    // with the same place in the order.
    if (rest[0] != '-' || !allDigits(number) || number.size() > 4 || number[0] == '0') return std::nullopt;
    order.number = std::stoi(std::string(number));
    // Number 1 is written without a suffix, so nameFor never produces "-1".
    if (order.number < 2) return std::nullopt;
    return order;
}

// Seconds become UTC text in the layout of kStampPattern: 1714588205 gives "2024-05-01-183005".
// Local time would let names run backwards when the clocks change.
std::string stampOf(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32] = "";
    std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &tm);
    return text;
}

// The reverse of orderOf: number 1 adds no suffix, and 2 gives "-2" before the extension.
std::string nameFor(const std::string& stamp, int number) {
    std::string name = std::string(kPrefix) + stamp;
    if (number > 1) name += "-" + std::to_string(number);
    return name + std::string(kExtension);
}

std::string thumbFolderOf(const std::string& dir) { return dir + kThumbFolder + "/"; }

// The name of the cake a write in progress is for (engine::createScratchFile), when it is one.
std::optional<std::string> scratchCakeOf(const std::string& name) {
    std::string target;
    if (engine::isScratchName(name, target) && orderOf(target)) return target;
    return std::nullopt;
}

// The cake made smaller by a whole factor (each pixel the mean of a k × k block, premultiplied
// as the pixels are, which is what keeps soft edges right) until it fits the thumbnail's box.
engine::PngPixels shrink(int w, int h, const std::uint32_t* px) {
    // The divisions round up, so a partial block at the edge still gets a pixel. A picture of 1000
    // × 500 fails at k = 5, where the width is 200, and fits at k = 6 with 167 × 84. A picture
    // that already fits keeps k = 1 and its size.
    int k = 1;
    while ((w + k - 1) / k > kThumbWidth || (h + k - 1) / k > kThumbHeight) ++k;
    engine::PngPixels out;
    out.width = (w + k - 1) / k;
    out.height = (h + k - 1) / k;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int ty = 0; ty < out.height; ++ty) {
        for (int tx = 0; tx < out.width; ++tx) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            std::uint32_t count = 0;
            // Blocks at the right and bottom edges are cut off at the picture's border, so count
            // can be less than k × k. In the 1000 px wide example the last column averages only 4
            // pixels across.
            for (int y = ty * k; y < std::min(h, ty * k + k); ++y) {
                const std::uint32_t* row = px + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                for (int x = tx * k; x < std::min(w, tx * k + k); ++x) {
                    const std::uint32_t v = row[x];
                    // The four bytes are averaged separately and put back in the same places, so
                    // the order of the colour channels does not matter here.
                    for (int c = 0; c < 4; ++c) sum[c] += (v >> (8 * c)) & 0xFFu;
                    ++count;
                }
            }
            std::uint32_t v = 0;
            // Adding half the count rounds to the nearest value instead of down: a sum of 10 over
            // 4 pixels gives 12 / 4 = 3.
            for (int c = 0; c < 4; ++c) v |= ((sum[c] + count / 2) / count) << (8 * c);
            out.pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(tx)] = v;
        }
    }
    return out;
}

// Writes the thumbnail of the pixels; empty, or why not.
std::string writeThumbnail(const std::string& dir, const std::string& name, int w, int h, const std::uint32_t* px) {
    std::error_code ec;
    fs::create_directories(thumbFolderOf(dir), ec);
    if (ec) return "cannot make the folder " + thumbFolderOf(dir) + " (" + ec.message() + ")";
    const engine::PngPixels thumb = shrink(w, h, px);
    std::string error;
    if (!engine::savePngPixels(thumb.width, thumb.height, thumb.pixels.data(), thumbFolderOf(dir) + name, error))
        return error;
    return {};
}

// Beyond the newest kKeptCakes, the oldest cakes go with their thumbnails; thumbnails without a
// cake and writes of ours cut short (nothing else writes here while this runs) go too. The
// names of the cakes removed.
std::vector<std::string> prune(const std::string& dir) {
    std::vector<std::pair<Order, std::string>> cakes;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (scratchCakeOf(name)) {
            fs::remove(it->path(), ec);
            ec.clear();
        } else if (std::optional<Order> order = orderOf(name)) {
            cakes.emplace_back(std::move(*order), name);
        }
    }
    std::vector<std::string> removed;
    if (cakes.size() > kKeptCakes) {
        std::sort(cakes.begin(), cakes.end(), [](const auto& a, const auto& b) { return newerFirst(a.first, b.first); });
        for (std::size_t i = kKeptCakes; i < cakes.size(); ++i) {
            std::error_code gone;
            if (!fs::remove(dir + cakes[i].second, gone) || gone) continue;
            fs::remove(thumbFolderOf(dir) + cakes[i].second, gone);
            removed.push_back(cakes[i].second);
        }
    }
    const std::string thumbs = thumbFolderOf(dir);
    for (fs::directory_iterator it(thumbs, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string cake = scratchCakeOf(name).value_or(name);
        std::error_code gone;
        if (!orderOf(cake)) continue;
        if (cake != name || !fs::exists(dir + cake, gone)) fs::remove(it->path(), gone);
    }
    return removed;
}

// Filled on the worker and read by report on the main thread. An empty name means that the cake
// was not kept, and error then holds the reason.
struct KeepOutcome {
    std::string name;        // the cake's file name once written
    std::string error;       // why it was not kept
    std::string thumbError;  // why its thumbnail was not written (the cake is kept)
    std::vector<std::string> removed;
};

KeepOutcome writeCake(const std::string& dir, const std::string& stamp, int w, int h, const std::vector<std::uint32_t>& px) {
    KeepOutcome out;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        out.error = "cannot make the folder " + dir + " (" + ec.message() + ")";
        return out;
    }
    // The name is taken as the file moves into place, so that two writers (or a name taken
    // between a look and the write) never share one.
    std::string path, error;
    if (!engine::savePngPixelsAsNew(w, h, px.data(), [&](int n) { return dir + nameFor(stamp, n); }, kMostInOneSecond,
                                    path, error)) {
        out.error = dir + nameFor(stamp, 1) + ": " + error;
        return out;
    }
    const std::string name = fs::path(path).filename().string();
    out.name = name;
    out.thumbError = writeThumbnail(dir, name, w, h, px.data());
    out.removed = prune(dir);
    return out;
}

// Every cake of a run meets the same full disk or read-only folder: it is said once a folder,
// and counted after.
void report(const std::string& dir, const KeepOutcome& out) {
    if (out.name.empty()) {
        engine::logErrorOnce(kTag, dir, "the cake is not kept: " + out.error);
        return;
    }
    engine::logInfo(kTag, "kept the cake " + out.name);
    if (!out.thumbError.empty())
        engine::logErrorOnce(kTag, thumbFolderOf(dir),
                             "no thumbnail for " + out.name + ": " + out.thumbError +
                                 " (it is made again when the gallery shows the cake)");
    for (const std::string& name : out.removed)
        engine::logInfo(kTag, "removed the oldest cake " + name + ": the gallery keeps the newest " +
                                  std::to_string(kKeptCakes));
}

void onMainThread(std::function<void()> task) { engine::SceneTree::primary().postTask(std::move(task)); }

}  // namespace

// ================================================================== keeping

void keepCake(const engine::Texture2D& picture) {
    const int w = picture.getPixelsWide(), h = picture.getPixelsHigh();
    std::shared_ptr<const std::vector<std::uint32_t>> pixels;
    try {
        pixels = std::make_shared<const std::vector<std::uint32_t>>(picture.pixels());
    } catch (const std::bad_alloc&) {
        engine::logError(kTag, "the cake is not kept: out of memory for its pixels");
        return;
    }
    const std::string dir = folder();
    const std::string stamp = stampOf(engine::SceneTree::primary().time());
    engine::Worker::instance().post([dir, stamp, w, h, pixels] {
        KeepOutcome out;
        try {
            out = writeCake(dir, stamp, w, h, *pixels);
        } catch (const std::bad_alloc&) {
            out.error = "out of memory while writing it";
        }
        onMainThread([dir, out = std::move(out)] { report(dir, out); });
    });
}

// ================================================================== reading

std::string folder() { return engine::FileUtils::instance().getWritablePath() + kFolder + "/"; }

bool isCakeName(const std::string& name) { return orderOf(name).has_value(); }

std::vector<Cake> listCakes() {
    const std::string dir = folder();
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (!fs::exists(status)) return {};
    if (!fs::is_directory(status)) {
        engine::logWarning(kTag, "no cakes to show: " + dir + " is not a folder");
        return {};
    }
    std::vector<std::pair<Order, Cake>> found;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        engine::logWarning(kTag, "no cakes to show: cannot read " + dir + " (" + ec.message() + ")");
        return {};
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (it->is_directory(kind)) continue;  // the thumbnails, or a folder of someone else's
        if (scratchCakeOf(name)) continue;
        std::optional<Order> order = orderOf(name);
        if (!order) {
            engine::logWarning(kTag, "skipping " + dir + name + ": not a cake picture of the game");
            continue;
        }
        int w = 0, h = 0;
        std::string why;
        // A FIFO under a cake's name is refused there too ("not a regular file (a FIFO)"),
        // without the open that would hold the game for good.
        if (!engine::checkPngFile(dir + name, w, h, why)) {
            engine::logWarning(kTag, "skipping " + dir + name + ": " + why);
            continue;
        }
        Cake cake{name, dir + name, thumbFolderOf(dir) + name};
        // A thumbnail older than its cake shows another picture (the cake was replaced).
        std::error_code cakeError, thumbError;
        const fs::file_time_type cakeTime = fs::last_write_time(cake.path, cakeError);
        const fs::file_time_type thumbTime = fs::last_write_time(cake.thumbPath, thumbError);
        cake.thumbFresh = !cakeError && !thumbError && thumbTime >= cakeTime && fs::is_regular_file(cake.thumbPath, thumbError);
        found.emplace_back(std::move(*order), std::move(cake));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return newerFirst(a.first, b.first); });
    std::vector<Cake> cakes;
    cakes.reserve(found.size());
    for (auto& [order, cake] : found) cakes.push_back(std::move(cake));
    return cakes;
}

// ================================================================== changing

void rebuildThumbnail(const Cake& cake, std::function<void(Rebuilt)> done) {
    // The folder is taken from the cake's own path, so the thumbnail lands beside that cake. The
    // slash is put back because parent_path drops it.
    const std::string dir = fs::path(cake.path).parent_path().string() + "/";
    // The lambda is mutable so that done can be moved on to the main thread task; in a const
    // lambda the move would silently become a copy.
    engine::Worker::instance().post([cake, dir, done = std::move(done)]() mutable {
        // One of the two says why there is no thumbnail; a cake deleted since it was asked for
        // leaves both empty and says nothing.
        std::string unreadable, unwritable;
        std::error_code ec;
        bool written = false;
        if (fs::exists(cake.path, ec)) {
            try {
                engine::PngPixels pixels;
                if (engine::loadPngPixels(cake.path, pixels, unreadable)) {
                    unwritable = writeThumbnail(dir, cake.name, pixels.width, pixels.height, pixels.pixels.data());
                    written = unwritable.empty();
                }
            } catch (const std::bad_alloc&) {
                unwritable = "out of memory";
            }
        }
        // Running out of memory counts as NotWritten even while decoding, because it is recorded
        // in unwritable. NoCake covers both an unreadable cake and one that is gone.
        const Rebuilt outcome = written ? Rebuilt::Written : !unwritable.empty() ? Rebuilt::NotWritten : Rebuilt::NoCake;
        onMainThread([cake, outcome, unreadable, unwritable, done = std::move(done)] {
            if (!unreadable.empty()) engine::logWarning(kTag, "skipping " + cake.path + ": " + unreadable);
            if (!unwritable.empty()) engine::logError(kTag, "no thumbnail for " + cake.name + ": " + unwritable);
            if (done) done(outcome);
        });
    });
}

void deleteCake(const Cake& cake, std::function<void(bool)> done) {
    engine::Worker::instance().post([cake, done = std::move(done)]() mutable {
        std::error_code ec;
        // Removing a file that is already gone is not an error, so deleting the same cake twice
        // reports success both times.
        fs::remove(cake.path, ec);
        std::error_code thumb;
        // A failure here is ignored on purpose of the outcome, which depends on the cake alone; a
        // thumbnail left behind is an orphan that the next prune removes.
        fs::remove(cake.thumbPath, thumb);
        const std::string error = ec ? ec.message() : std::string();
        onMainThread([cake, error, done = std::move(done)] {
            if (error.empty())
                engine::logInfo(kTag, "deleted the cake " + cake.name);
            else
                engine::logError(kTag, "cannot delete " + cake.path + " (" + error + ")");
            if (done) done(error.empty());
        });
    });
}

}  // namespace CakeGallery
