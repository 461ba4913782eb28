/*
 * Collects the characters that texts use, turns them into ImGui glyph ranges, and supplies the
 * shape of the padlock. sceneCodepoints reads the JSON files and passes their keys and strings
 * through walk to addCodepoints, which decodes UTF-8; glyphRanges then packs such a set into
 * pairs. Apart from that, withOwnGlyphs rewrites a text to use the padlock's private code point,
 * and padlockCoverage gives the pixel values to paint there.
 */
#include "app/window/glyphs.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hunt::window {

void addCodepoints(std::string_view s, std::set<uint32_t>& out) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. Anything
        // else, such as a continuation byte, gives -1.
        int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            ++i; // a stray continuation byte or a sequence cut short
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes.
        // For E7 A7 92 it keeps 7, the next byte makes 0x1E7 and the last 0x79D2.
        uint32_t cp = c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((d & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3f);
        }
        if (!ok) {
            // Moves on by one byte and not by the whole sequence, because the byte that broke it
            // may start a good character.
            ++i;
            continue;
        }
        // Drops an ASCII character written in an overlong form: C1 81 decodes to 0x41.
        if (cp >= 0x80) out.insert(cp);
        i += size_t(extra) + 1;
    }
}

namespace {
void walk(const nlohmann::json& j, std::set<uint32_t>& out) {
    if (j.is_string()) {
        addCodepoints(j.get_ref<const std::string&>(), out);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Keys count as text too. Numbers, booleans and nulls fall through all branches and
            // add nothing.
            addCodepoints(it.key(), out);
            walk(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) walk(e, out);
    }
}
} // namespace

std::set<uint32_t> sceneCodepoints(const std::filesystem::path& dir) {
    std::set<uint32_t> out;
    std::error_code ec;
    // The error_code forms keep the walk from throwing. A folder that cannot be opened gives an
    // empty set, and an error on the way ends the walk with what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The false turns exceptions off; a parse error comes back as a discarded value instead.
        auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded())
            addCodepoints(text.str(), out);
        else
            walk(doc, out);
    }
    return out;
}

const std::vector<std::string_view>& fixedTexts() {
    // The hunt's result lines, the gun lock and the placeholders the window itself draws.
    static const std::vector<std::string_view> texts = {
        // The hunt's result lines and the menu's messages.
        "爆头率", "命中率", "你的分数", "命中头部", "命中身体", "游戏结束", "关卡完成", "选择关卡",
        "观看广告解锁", "使用别的武器需要观看奖励解锁", "你不能拿这个武器打这个小火车", "成功设置",
        "退出", "击杀", "时间", "生命", "得分", "分数", "猎物", "暂停", "继续", "重新开始",
        "主菜单", "下一关", "确定", "取消", "观看", "加载中…", "·",
        // The names of the gun in hand on the hunt panel.
        "匕首", "斧头", "手枪", "霰弹枪", "冲锋枪", "步枪", "狙击枪", "弓",
        // The placeholder ads the window draws.
        "广告", "关闭", "秒", "奖励", "隐私政策", "更多游戏", "开屏广告", "插屏广告", "横幅广告",
        "原生广告", "激励视频", "退出广告", "跳过", "返回", "模拟宿主", "×"};
    return texts;
}

namespace {

// The reverse of the decoding in addCodepoints: 0x1F512 becomes F0 9F 94 92 and 0xE000 becomes EE
// 80 80.
std::string utf8Of(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
    return out;
}

// The padlock's outline in pixels of a w x h box.
bool insidePadlock(float x, float y, float w, float h) {
    const float cx = 0.5f * w;
    // The keyhole: a round hole over a slot, cut out of the body.
    const float holeY = 0.64f * h, holeR = 0.10f * w;
    float hx = x - cx, hy = y - holeY;
    // The keyhole is tested first, because it lies inside the body's rectangle, which would
    // otherwise claim these points.
    if (hx * hx + hy * hy <= holeR * holeR) return false;
    if (std::abs(hx) <= 0.045f * w && y >= holeY && y <= 0.84f * h) return false;
    // The body: a rectangle with rounded corners.
    const float left = 0.06f * w, right = 0.94f * w, top = 0.44f * h, bottom = 0.98f * h;
    const float corner = 0.14f * w;
    if (x >= left && x <= right && y >= top && y <= bottom) {
        // dx and dy are how far the point lies beyond the nearest corner's centre, and 0 along the
        // straight parts, so the circle test cuts off just the four corners.
        float dx = std::max({left + corner - x, x - (right - corner), 0.f});
        float dy = std::max({top + corner - y, y - (bottom - corner), 0.f});
        return dx * dx + dy * dy <= corner * corner;
    }
    // The shackle: a half ring standing on two short legs that reach into the body.
    const float cy = 0.40f * h, outer = 0.32f * w, inner = 0.19f * w;
    float sx = x - cx, sy = y - cy;
    if (y <= cy) {
        float d = sx * sx + sy * sy;
        return d <= outer * outer && d >= inner * inner;
    }
    // Points in the body's rectangle have returned already, so the legs show only between 0.40 h
    // and 0.44 h, joining the ring to the body.
    return y <= top + corner && std::abs(sx) >= inner && std::abs(sx) <= outer;
}

} // namespace

std::string withOwnGlyphs(std::string_view utf8) {
    static const std::string from = utf8Of(kPadlock), to = utf8Of(kPadlockGlyph);
    std::string out(utf8);
    // The search goes on behind the replacement, whose three bytes are one fewer than the
    // original's four.
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

float padlockCoverage(int x, int y, int w, int h) {
    // 4 x 4 samples a pixel: edges fade over about one pixel.
    constexpr int n = 4;
    int hits = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (insidePadlock(float(x) + (float(i) + 0.5f) / n, float(y) + (float(j) + 0.5f) / n,
                              float(w), float(h)))
                ++hits;
    // The result moves in steps of 1/16; a pixel with 8 of its 16 samples inside gives 0.5.
    return float(hits) / float(n * n);
}

// The set is sorted, so neighbouring code points meet in the loop and join into one range. 0x4E00,
// 0x4E01 and 0x4E03 give the pairs 4E00-4E01 and 4E03-4E03 after the Latin pair.
std::vector<uint16_t> glyphRanges(const std::set<uint32_t>& codepoints) {
    std::vector<uint16_t> ranges = {0x0020, 0x00ff};
    uint32_t start = 0, last = 0;
    bool open = false;
    for (uint32_t cp : codepoints) {
        // Codes up to 0xFF are in the first pair already. Larger ones than 0xFFFF would be cut to
        // 16 bits and name another character: 0x1F512 would become 0xF512.
        if (cp <= 0xff || cp > 0xffff) continue;
        if (open && cp == last + 1) {
            last = cp;
            continue;
        }
        if (open) {
            ranges.push_back(uint16_t(start));
            ranges.push_back(uint16_t(last));
        }
        start = last = cp;
        open = true;
    }
    // The loop writes a range when the next one starts, so the last is still open here.
    if (open) {
        ranges.push_back(uint16_t(start));
        ranges.push_back(uint16_t(last));
    }
    ranges.push_back(0);
    return ranges;
}

} // namespace hunt::window
