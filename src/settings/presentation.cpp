/*
 * Drives a handful of small scene components that share no state: each acts from its own engine
 * callback on the objects its fields refer to. registerPresentation ties those fields to the names
 * scene data uses. textComp, camAnim, BG and triggerToActivate are marked required there, and the
 * handlers use them without a null test, so a scene has to set them.
 */
#include "settings/presentation.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

void LookAtCamera::LookAtCamera2() {
    if (!lookAtCamera) {
        // No camera named and none tagged MainCamera: nothing to face, said once.
        reportError(object().path() + ": LookAtCamera has no camera to face; it stays disabled");
        setEnabled(false);
        return;
    }
    Vec3 to = lookAtCamera->object().position() - object().position();
    // With both objects at the same spot there is no direction to turn to, so the old rotation
    // stays. The limit is on the squared distance: 1e-12 means one millionth of a unit.
    if (glm::dot(to, to) < 1e-12f) return;
    object().setRotation(lookRotation(to, Vec3(0, 1, 0)));
}

void LookAtCamera::onStart() {
    // A camera set in the scene wins over the tagged one. If the tagged object has no Camera the
    // reference stays empty, and the first LookAtCamera2 call reports it and disables the
    // component.
    if (!lookAtCamera) {
        if (SceneObject* main = world().findWithTag("MainCamera"))
            lookAtCamera = main->get<Camera>();
    }
    if (lookOnlyOnAwake) LookAtCamera2();
}

void LookAtCamera::onUpdate() {
    if (!lookOnlyOnAwake) LookAtCamera2();
}

void TextTyper::onStart() {
    startRoutine(TypeText());
}

namespace {
// Length of the UTF-8 character starting with `lead`, so a Chinese letter is typed whole.
size_t utf8Length(unsigned char lead) {
    // The highest range is tested first, as each test has only a lower bound. "中" starts with 0xE4
    // and gives 3; ASCII gives 1, and so does a stray continuation byte, so the typing loop moves
    // on whatever the text holds.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
} // namespace

Routine TextTyper::TypeText() {
    std::string letters = message; // the message as it is now; later changes do not count
    for (size_t i = 0; i < letters.size();) {
        size_t n = std::min(utf8Length(static_cast<unsigned char>(letters[i])), letters.size() - i);
        // Letters are added after whatever the label already shows; nothing clears it first. The
        // pause follows each character, the last one included.
        textComp->text += letters.substr(i, n);
        i += n;
        co_await waitSeconds(letterPause);
    }
}

void BL_DeadTime::onCreate() {
    // The whole object goes, not just this component, with deadTime counted from creation.
    world().destroy(&object(), deadTime);
}

void BL_StopCAM::onTap() {
    ClipAnimation* anim = camAnim->object().get<ClipAnimation>();
    // myCheck means "the clip is running". It starts true, so unless the scene says otherwise the
    // first tap stops the clip and the second plays the default one.
    if (myCheck) {
        anim->stop();
        myCheck = false;
    } else {
        anim->play(anim->defaultClip);
        myCheck = true;
    }
}

namespace {
void setTreeActive(SceneObject& o, bool on) {
    // Sets the flag on every descendant as well as the root, so a child that was switched off by
    // itself comes on with the rest when the tree is shown.
    o.setActive(on);
    for (SceneObject* c : o.children()) setTreeActive(*c, on);
}
} // namespace

void BL_VisibleBG::onTap() {
    // myCheck holds whether BG is shown, so the call gets its opposite and the flag flips
    // afterwards to match.
    setTreeActive(*BG, !myCheck);
    myCheck = !myCheck;
}

void EdgeClimbTriggerActivate::onContactBegin(const Contact&) {
    // Contact only switches the trigger on; nothing in this component switches it off again, and
    // further contacts repeat the same setting.
    triggerToActivate->setEnabled(true);
}

void registerPresentation() {
    reflectComponent<LookAtCamera>("LookAtCamera")
        .field("lookAtCamera", &LookAtCamera::lookAtCamera)
        .field("lookOnlyOnAwake", &LookAtCamera::lookOnlyOnAwake)
        .op("LookAtCamera2", &LookAtCamera::LookAtCamera2);
    reflectComponent<TextTyper>("TextTyper")
        .field("letterPause", &TextTyper::letterPause)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp)
        .required()
        .routine("TypeText", &TextTyper::TypeText);
    reflectComponent<BL_DeadTime>("BL_DeadTime").field("deadTime", &BL_DeadTime::deadTime);
    reflectComponent<BL_StopCAM>("BL_StopCAM")
        .field("camAnim", &BL_StopCAM::camAnim)
        .required()
        .field("myCheck", &BL_StopCAM::myCheck);
    reflectComponent<BL_VisibleBG>("BL_VisibleBG")
        .field("BG", &BL_VisibleBG::BG)
        .required()
        .field("myCheck", &BL_VisibleBG::myCheck);
    reflectComponent<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate")
        .field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate)
        .required();
    reflectComponent<DrawGizmos>("DrawGizmos");
    reflectComponent<DrawGizmosRed>("DrawGizmosRed");
    reflectComponent<CameraInfo>("CameraInfo")
        .field("currentDepthMode", &CameraInfo::currentDepthMode)
        .field("currentRenderPath", &CameraInfo::currentRenderPath)
        .field("recognizedPostFxCount", &CameraInfo::recognizedPostFxCount);
}

} // namespace hunt
