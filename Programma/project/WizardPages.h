// What the project's page navigation reads and calls on the pages of the project wizard; the
// wizard's page base implements it, tests drive a recording sheet.
#pragma once

// The wizard's pages by index.
inline constexpr int kPageGeneral = 0;
inline constexpr int kPagePlanImages = 1;
inline constexpr int kPageOutlines = 2;
inline constexpr int kPageFormers = 3;
inline constexpr int kPageCanopySlots = 4;
inline constexpr int kPageStlElementsA = 5;
inline constexpr int kPageWingFairings = 6;
inline constexpr int kPageRudderFairings = 7;
inline constexpr int kPageWingSlots = 8;
inline constexpr int kPageRudderSlots = 9;
inline constexpr int kPageStlElementsB = 10;
inline constexpr int kPageLast = 11;

class IProgettoPage {
 public:
  virtual ~IProgettoPage() = default;
  // The page's place in the sheet, 0..11.
  virtual int GetPageIndex() const = 0;
  // 1: the page's work must be done again before the wizard moves past it.
  virtual int IsStale() const = 0;
  virtual void SetStale(int stale) = 0;
  // 1: the page's data changed since it was last activated.
  virtual int IsChanged() const = 0;
  // Plan-images page: 1 after the plan pictures or their reference points changed.
  virtual int IsImagesChanged() const = 0;
  virtual void SetImagesChanged(int changed) = 0;
  // General page: stores its length, approximate height and approximate width fields into the
  // project; 0 when a field was refused (the user was told, the project keeps its value).
  virtual int ApplyToProject() = 0;
  // General page: gives the keyboard focus to the name field.
  virtual void FocusNameField() = 0;
};
