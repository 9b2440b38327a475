// The CAM view's command codes and input states, and the three parts that carry commands: the
// command table (keywords), the typed answers of the states and the click state machine.
#pragma once

#include <string>

#include "drawing/model/Point2D.h"

class CDocCamData;
class CViewCam;
struct CSelectionEditTarget;

// The CAM model as the target of the shared selection edits.
CSelectionEditTarget CamEditTarget(CDocCamData& data);

namespace cam_command {

// Command codes (m_nCommand).
enum ECode {
  CODE_ZOOM_WINDOW = 3,
  CODE_SELECT_WINDOW = 4,
  CODE_PAN = 5,
  CODE_DRAG_SELECTION = 6,
  CODE_GRIP_START = 7,
  CODE_GRIP_DRAG = 8,
  // The vertices of the hit index follow the mouse; a click in state 316 places them.
  CODE_HIT_INDEX_STRETCH = 80,
  CODE_PASTE = 26,
  CODE_COPYBASE = 27,
  CODE_COPY = 28,
  CODE_MIRROR = 29,
  CODE_POLYGON = 46,
  CODE_SNAP = 49,
  CODE_ZOOM = 54,
  CODE_MOVE = 64,
  CODE_ROTATE = 65,
  CODE_SCALE = 66,
  CODE_ID = 81,
  CODE_DIST = 82,
  CODE_AREA = 83,
  CODE_MOVE_ORIGIN = 93,
  CODE_MOVE_START_POINT = 117,
  CODE_INVERT_ROT = 118,
  CODE_ADD_BRIDGE = 120,
  CODE_MOVE_BRIDGE = 121,
  CODE_DEL_BRIDGE = 122,
  CODE_BRIDGES_PAR = 123,
  CODE_ADD_BRIDGES = 119,
  CODE_MOD_TP = 124,
  CODE_ADD_TP = 125
};

// Input states (m_nInputState).
enum EState {
  ST_IDLE = 0,
  ST_WINDOW_FIRST_CORNER = 1,
  ST_WINDOW_SECOND_CORNER = 2,
  ST_PASTE_POINT = 161,
  ST_COPYBASE_POINT = 162,
  ST_COPY_BASE_POINT = 163,
  ST_COPY_SECOND_POINT = 164,
  ST_MIRROR_FIRST_POINT = 165,
  ST_MIRROR_SECOND_POINT = 166,
  ST_MIRROR_KEEP_ANSWER = 167,
  ST_POLYGON_VERTEX = 194,
  ST_SNAP_SPACING = 199,
  ST_GRID_X_SPACING = 200,
  ST_GRID_Y_SPACING = 201,
  ST_GRID_ROTATION = 202,
  ST_GRID_BASE_POINT = 203,
  ST_ON_OFF_ANSWER = 204,
  ST_ZOOM_FIRST_CORNER = 208,
  ST_ZOOM_CENTER_POINT = 209,
  ST_ZOOM_HEIGHT = 210,
  ST_ZOOM_DYNAMIC_MOVE = 211,
  ST_ZOOM_DYNAMIC_SIZE = 212,
  ST_SELECT_FOR_COMMAND = 246,
  ST_MOVE_BASE_POINT = 247,
  ST_MOVE_DISPLACEMENT = 248,
  ST_MOVE_SECOND_POINT = 249,
  ST_ROTATE_CENTER = 250,
  ST_ROTATE_ANGLE = 251,
  ST_ROTATE_REFERENCE = 252,
  ST_ROTATE_POINTS_FIRST = 253,
  ST_ROTATE_POINTS_SECOND = 254,
  ST_SCALE_BASE_POINT = 255,
  ST_SCALE_FACTOR = 256,
  ST_SCALE_REFERENCE = 257,
  ST_SCALE_REFERENCE_SECOND = 258,
  ST_SCALE_NEW_LENGTH = 259,
  ST_SCALE_POINTS_FIRST = 260,
  ST_SCALE_POINTS_SECOND = 261,
  ST_GRIP_FINAL_POINT = 316,
  ST_ID_POINT = 318,
  ST_DIST_FIRST_POINT = 319,
  ST_DIST_SECOND_POINT = 320,
  ST_AREA_FIRST_VERTEX = 321,
  ST_AREA_OBJECT = 322,
  ST_AREA_NEXT_VERTEX = 323,
  ST_NEW_ORIGIN_POINT = 351,
  ST_MOVE_START_POINT = 429,
  ST_INVERT_ROTATION = 430,
  ST_ADD_BRIDGE = 431,
  ST_BRIDGE_LENGTH = 432,
  ST_BRIDGE_THICKNESS = 433,
  ST_MOVE_BRIDGE_SELECT = 434,
  ST_DELETE_BRIDGE = 436,
  ST_BRIDGES_PARAMS_SELECT = 437,
  ST_MOVE_BRIDGE_TARGET = 435,
  ST_BRIDGES_PARAMS_RECT = 438
};

// The table: 0 when the keyword is not taken, 1 when taken (an empty Enter repeats it), 2 when
// taken but not to be repeated.
int RunTable(CViewCam& view, const std::string& keyword);
// The typed answer of the current state: true when the token was used.
bool AnswerState(CViewCam& view, const std::string& token);
// A line on the command-line panel (no colon added).
void ShowLine(CViewCam& view, const std::string& text);
// The pick filter of kinds (-1 all) on the drawing, the view's context and the view's own value.
void ApplySelectionFilter(CViewCam& view, int mask);
// The start-point and bridge states of the click machine (429 to 438).
bool IsCamEditState(int state);
// The click of such a state: true when the step set its next prompt (no command dispatch follows).
bool CamEditClickStep(CViewCam& view, CPoint2D point);
// The prompt of an ADD_BRIDGE step with the view's bridge length and height.
std::string BridgePrompt(const CViewCam& view, unsigned formatId);

}  // namespace cam_command
