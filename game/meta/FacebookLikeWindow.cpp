/*
 * Registers FacebookLikeWindow through the shared plain-window helper, adding no layout of its
 * own.
 */
#include "game/meta/FacebookLikeWindow.h"

#include "game/app/TemplateWidgets.h"

void RegisterFacebookLikeWindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<FacebookLikeWindow>(assets, "FacebookLikeWindow");
}
