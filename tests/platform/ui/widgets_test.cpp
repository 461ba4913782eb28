/*
 * Checks the rules each widget keeps for its own value, and the property access by name that the
 * driver uses. Sliders, scrollbars and image fills hold run-time values to their range, ignore NaN
 * where it is tried, and sliders and scrollbars notify listeners only of real changes. Scene data
 * is treated more strictly for the fractions: a value outside 0..1 fails the load. The last test
 * goes through readWidget and writeWidget, which must follow the same limits as the widgets' own
 * setters.
 */
#include <cmath>

#include "platform/ui/widget_state.h"
#include "ui_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

using WidgetsTest = UiTest;

// Each case sets one value on a new slider, then compares both the stored result and what a
// listener heard with the expected value.
TEST_F(WidgetsTest, SliderKeepsItsValueInRangeAndTellsListenersOnlyOfChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set, expect;
    };
    // For 0.5..2.5 with whole numbers, setting 0 gives 1: the lower bound 0.5 is not whole, and 1
    // is the first whole number inside the range.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},   {0, 1, false, 1.5f, 1},   {0, 1, false, -3, 0},
        {0, 100, false, 55.5f, 55.5f}, {0, 10, true, 3.4f, 3},   {0, 10, true, 3.6f, 4},
        {0, 10, true, 12, 10},         {0.5f, 2.5f, true, 0, 1}, // whole numbers within the range
        {10, 0, false, 15, 10},        {10, 0, false, -1, 0},    // a reversed range still bounds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.min << ".." << c.max << " whole " << c.whole << " set " << c.set);
        auto* s = world.createObject("s")->add<Slider>();
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        // The range was written straight into the fields, so the value is brought up to date here,
        // before the listener is added and the starting value is read. Otherwise an adjustment to
        // the new range could pass for a change made by setValue.
        s->refresh();
        std::vector<float> heard;
        s->addListener([&](float v) { heard.push_back(v); });
        const float before = s->value;
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value, c.expect);
        // What counts is the value after limiting: a request that ends up where the slider already
        // stood, such as -3 on a slider at 0, must stay silent.
        if (c.expect == before)
            EXPECT_TRUE(heard.empty());
        else
            EXPECT_EQ(heard, std::vector<float>{c.expect});
        heard.clear();
        s->setValue(c.set); // the same again: no change, no event
        s->setValue(NAN);   // not a number: ignored
        EXPECT_TRUE(heard.empty());
        EXPECT_FLOAT_EQ(s->value, c.expect);
    }
}

// VolumControl has no "arg" and so receives the slider's new value, while SelectLevel gets its
// fixed 7 whatever the slider says.
TEST_F(WidgetsTest, SliderListenersRunBoundCallsFirstAndCanBeRemoved) {
    build(R"({"name": "Settings", "components": [{"type": "Panels"}]},
             {"name": "Volume", "components": [{"type": "Slider", "fields": {
                "maxValue": 1, "value": 0.5,
                "onValueChanged": [
                    {"target": "/Settings", "type": "Panels", "op": "VolumControl"},
                    {"target": "/Settings", "type": "Panels", "op": "SelectLevel", "arg": 7}]}}]})");
    auto* s = at("/Volume").get<Slider>();
    int id = s->addListener([](float v) { journal().push_back("code " + formatFloat(v)); });
    s->setValue(0.75f);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"VolumControl(0.75)", "SelectLevel(7)", "code 0.75"}));
    journal().clear();
    s->removeListener(id);
    // Silences the bound calls as well as the code listeners, but still moves the value.
    s->setValueWithoutNotify(0.1f);
    EXPECT_TRUE(journal().empty());
    s->setValue(0.2f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"VolumControl(0.2)", "SelectLevel(7)"}));
}

// In each object "value" is written before "maxValue". Fitting it as soon as it was read would
// measure A's 50 against a range not yet complete, so it must wait until all fields are in. B then
// comes down from 500 to 100, and C's 2.6 rounds to 3.
TEST_F(WidgetsTest, SliderValueFromSceneDataFitsTheRangeWhateverTheFieldOrder) {
    build(R"({"name": "A", "components": [{"type": "Slider", "fields": {
                "value": 50, "minValue": 10, "maxValue": 100}}]},
             {"name": "B", "components": [{"type": "Slider", "fields": {
                "value": 500, "maxValue": 100}}]},
             {"name": "C", "components": [{"type": "Slider", "fields": {
                "wholeNumbers": true, "value": 2.6, "maxValue": 5}}]})");
    EXPECT_FLOAT_EQ(at("/A").get<Slider>()->value, 50);
    EXPECT_FLOAT_EQ(at("/B").get<Slider>()->value, 100);
    EXPECT_FLOAT_EQ(at("/C").get<Slider>()->value, 3);
}

TEST_F(WidgetsTest, ScrollbarStaysWithinZeroToOne) {
    auto* b = world.createObject("list")->add<Scrollbar>();
    std::vector<float> heard;
    b->addListener([&](float v) { heard.push_back(v); });
    b->setValue(0.4f);
    b->setValue(b->value + 1); // "Next" adds 1: the list jumps to its end
    EXPECT_FLOAT_EQ(b->value, 1);
    b->setValue(b->value + 1); // already there: no event
    b->setValue(b->value - 1);
    b->setValue(b->value - 1); // "Previous" twice: start, then nothing
    EXPECT_FLOAT_EQ(b->value, 0);
    // Five calls but three events: 0.4, then 1.4 held to 1, and later 0. The step beyond either
    // end leaves the value as it was.
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 1, 0}));

    // Scene data must give fractions; a slip like 80 for 0.8 is reported, not clamped away.
    std::string err = buildError(
        R"({"name": "Bad", "components": [{"type": "Scrollbar", "fields": {"value": 80}}]})");
    // The message has to lead to the mistake: the file name that buildError passes in, the object,
    // the field and the permitted range.
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find("/Bad"), std::string::npos) << err;
    EXPECT_NE(err.find("Scrollbar.value"), std::string::npos) << err;
    EXPECT_NE(err.find("0..1"), std::string::npos) << err;
}

TEST_F(WidgetsTest, ScrollbarHandleAndDragPositions) {
    // Needs no scene object, because the handle and drag geometry depend only on the scrollbar's
    // fields and the track passed in.
    Scrollbar b;
    b.size = 0.25f;
    const Rect track{{100, 0}, {500, 20}}; // 400 wide, handle 100
    b.value = 0;
    EXPECT_EQ(b.handleRect(track), (Rect{{100, 0}, {200, 20}}));
    b.value = 1;
    // The handle can travel 400 - 100 = 300, so at value 1 it starts at 100 + 300.
    EXPECT_EQ(b.handleRect(track), (Rect{{400, 0}, {500, 20}}));
    // valueAt places the handle's centre under the point: (150 - 100 - 50) / 300 = 0, and for x
    // 300 it is 150 / 300 = 0.5.
    EXPECT_FLOAT_EQ(b.valueAt(track, {150, 10}), 0);    // handle centre at the start
    EXPECT_FLOAT_EQ(b.valueAt(track, {300, 10}), 0.5f); // in the middle
    EXPECT_FLOAT_EQ(b.valueAt(track, {900, 10}), 1);    // past the end
    b.vertical = true;
    const Rect column{{0, 0}, {20, 200}};
    b.value = 0.5f;
    // The handle is a quarter of 200, which is 50, and half of the remaining 150 puts its top at
    // 75.
    EXPECT_EQ(b.handleRect(column), (Rect{{0, 75}, {20, 125}}));
}

// Covers three ways to set the fill: the setter and reflection limit the value to 0..1, while
// scene data outside that range is refused.
TEST_F(WidgetsTest, ImageFillIsKeptWithinZeroToOne) {
    auto* img = world.createObject("bar")->add<Image>();
    const std::pair<float, float> cases[] = {{0.8f, 0.8f}, {1.2f, 1}, {-0.5f, 0}, {0, 0}, {1, 1}};
    for (auto [in, out] : cases) {
        img->setFillAmount(in);
        EXPECT_FLOAT_EQ(img->fillAmount(), out) << in;
    }
    img->setFillAmount(0.25f);
    img->setFillAmount(NAN);
    // NaN has no nearest value in the range, so the previous fill is kept.
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);

    const Rect full{{0, 0}, {200, 40}};
    img->fillMethod = FillMethod::Horizontal;
    EXPECT_EQ(img->filledRect(full), (Rect{{0, 0}, {50, 40}}));
    img->fillMethod = FillMethod::Vertical; // grows from the bottom
    // A quarter of the height of 40 is 10. As y runs downwards, filling from the bottom means
    // 30..40.
    EXPECT_EQ(img->filledRect(full), (Rect{{0, 30}, {200, 40}}));

    // Through reflection (the driver's set) the fill is clamped as well.
    const FieldInfo* f = img->type().field("fillAmount");
    ASSERT_NE(f, nullptr);
    // set() returns an error text; it is empty here because 3 is limited to 1 and not rejected.
    EXPECT_EQ(f->set(img, Value(3.f)), "");
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);

    std::string err = buildError(
        R"({"name": "Power", "components": [{"type": "Image", "fields": {"fillAmount": 80}}]})");
    EXPECT_NE(err.find("Image.fillAmount"), std::string::npos) << err;
    EXPECT_NE(err.find("0..1"), std::string::npos) << err;
}

// readWidget gives an empty optional when the object lacks a fitting component or the property is
// unknown. writeWidget returns an error text instead, empty on success.
TEST_F(WidgetsTest, WidgetStateForTheDriver) {
    build(R"({"name": "Score", "components": [{"type": "Text", "fields": {"text": "0"}}]},
             {"name": "Float", "components": [{"type": "Text3D", "fields": {"text": "+10"}}]},
             {"name": "Health", "components": [{"type": "Slider", "fields": {"maxValue": 100}}]},
             {"name": "List", "components": [{"type": "Scrollbar"}]},
             {"name": "Power", "components": [{"type": "Image", "fields": {"fillAmount": 0.8}}]},
             {"name": "Empty"})");
    auto num = [](const std::optional<Value>& v) { return v ? v->number() : -999.0; };
    EXPECT_EQ(readWidget(at("/Score"), "text")->as<std::string>(), "0");
    EXPECT_EQ(readWidget(at("/Float"), "text")->as<std::string>(), "+10");
    EXPECT_NEAR(num(readWidget(at("/Power"), "fill")), 0.8, 1e-6);
    EXPECT_FALSE(readWidget(at("/Empty"), "text"));
    EXPECT_FALSE(readWidget(at("/Score"), "value"));
    EXPECT_FALSE(readWidget(at("/Score"), "colour"));

    int heard = 0;
    at("/Health").get<Slider>()->addListener([&](float) { ++heard; });
    EXPECT_EQ(writeWidget(at("/Health"), "value", Value(250)), "");
    EXPECT_EQ(num(readWidget(at("/Health"), "value")), 100); // clamped, through setValue
    // A single event for the write shows that it notifies listeners just as a change from the UI
    // or code would.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(writeWidget(at("/List"), "value", Value(0.5f)), "");
    EXPECT_NEAR(num(readWidget(at("/List"), "value")), 0.5, 1e-6);
    EXPECT_EQ(writeWidget(at("/Power"), "fill", Value(-1)), "");
    EXPECT_EQ(num(readWidget(at("/Power"), "fill")), 0);
    // A number is accepted for a text property and stored in its written form.
    EXPECT_EQ(writeWidget(at("/Score"), "text", Value(-10)), "");
    EXPECT_EQ(readWidget(at("/Score"), "text")->as<std::string>(), "-10");
    EXPECT_EQ(writeWidget(at("/Float"), "text", Value("a b")), "");
    EXPECT_EQ(at("/Float").get<Text3D>()->text, "a b");

    // A write that must be refused, with the text its error has to contain.
    struct Bad {
        const char* path;
        const char* prop;
        Value value;
        const char* mentions;
    };
    // The first three lack the needed component, the next two carry unusable values, and the last
    // names no known property. NaN is reported here, whereas setFillAmount drops it without a
    // word.
    const Bad bad[] = {
        {"/Empty", "text", Value("x"), "/Empty has no Text or Text3D"},
        {"/Score", "value", Value(1), "/Score has no Slider or Scrollbar"},
        {"/Score", "fill", Value(1), "/Score has no Image"},
        {"/Health", "value", Value("high"), "expected a number"},
        {"/Power", "fill", Value(NAN), "NaN"},
        {"/Score", "colour", Value(1), "no widget property 'colour'"},
    };
    for (const Bad& b : bad) {
        std::string err = writeWidget(at(b.path), b.prop, b.value);
        EXPECT_NE(err.find(b.mentions), std::string::npos)
            << b.path << " " << b.prop << ": " << err;
    }
    EXPECT_EQ(num(readWidget(at("/Health"), "value")), 100); // failed writes change nothing
}

} // namespace
} // namespace hunt::test
