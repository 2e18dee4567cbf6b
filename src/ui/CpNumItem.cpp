/*
 * Fills one level marker from a map record. init has to come first, since it finds the number text
 * and the marks that showInfo then switches.
 */
#include "ui/CpNumItem.h"

#include <string>

#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/TextElement.h"
#include "ui/XPButton.h"

void CpNumItem::init(int itemIndex, std::function<void()> onTap) {
  index = itemIndex;
  callBack = std::move(onTap);
  if (engine::Transform* t = transform()->Find(TextPath))
    numText = t->gameObject()->GetComponent<engine::TextElement>();
  // The marks are the first three children, in order; with fewer children the rest stay null and
  // showInfo skips them.
  for (int i = 0; i < 3 && i < transform()->childCount(); ++i)
    marks[i] = transform()->GetChild(i)->gameObject();
  btn = gameObject()->GetComponent<XPButton>();
  if (btn && callBack) btn->addClick("CpNumItem", "btn_GameLevel", [this] { callBack(); });
}

void CpNumItem::showInfo(const DMap* map) {
  gameObject()->SetActive(map != nullptr);
  if (!map) return;
  if (numText) {
    numText->setText(std::to_string(map->levNum));
    // A level number of -1 hides the number.
    if (engine::Transform* t = transform()->Find(TextPath))
      t->gameObject()->SetActive(map->levNum != -1);
  }
  if (marks[0]) marks[0]->SetActive(map->difficulty == 1);
  if (marks[1]) marks[1]->SetActive(map->difficulty == 2);
  if (marks[2]) marks[2]->SetActive(map->type == 3);
}
