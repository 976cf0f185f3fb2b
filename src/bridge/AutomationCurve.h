#pragma once
// The curve text of an automation point. A bezier point carries its pair in the text,
// "bezier(cx,cy)", so the lane text, the undo history and the project file all hold it.
#include <string>
#include <string_view>
#include <utility>

namespace zv {

// The pair inside the first "(" ... ")" of a curve text: two comma-separated numbers in strict
// form (sign, digits, point, exponent; no spaces), empty parts skipped. (0.5, 0) when the text
// carries no readable pair.
std::pair<float, float> parseBezierParams(std::string_view curve);

// "step" exactly holds, a text beginning with "bezier" is a bezier, anything else is a line.
bool isStepCurve(std::string_view curve);
bool isBezierCurve(std::string_view curve);

// The text a point's curve travels in: "bezier(cx,cy)" for a bezier, the curve as stored
// otherwise.
std::string automationCurveText(const std::string& curve, float cx, float cy);

} // namespace zv
