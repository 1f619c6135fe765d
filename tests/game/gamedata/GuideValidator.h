#pragma once
// Checks a level's guide file ("Data/Guide/Guid_<N>") against the board of its level, reporting each problem
// as "<file>: <what>".
//
// What is checked: a JSON object whose "GuideCount" (an integer, as a number or a string of digits) equals the
// number of its "GuideList" members, named "Step1" to "Step<GuideCount>"; every step with "GuideType" 1 to 7,
// integer "ShowPanel", "PanelPosX" and "PanelPosY", a text "PanelText"; for types 1, 6 and 7 a "GuideCandy"
// of exactly height rows of width cells, each a text or an integer. A swap step (1) marks exactly two
// neighbouring "2" cells; a booster-cell step (6) marks exactly one cell.

#include <string>
#include <vector>

namespace guidecheck {

std::vector<std::string> ValidateGuide(const std::string& displayName, const std::string& text, int height, int width);

}  // namespace guidecheck
