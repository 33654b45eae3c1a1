/*
 * Turns the optional quests section of a layout into a QuestLayout, one kind of element after
 * another. A single local Reader is handed down through the steps; it keeps the first mistake and
 * answers later reads with fallback values, so the walk needs no early exits. The result counts
 * only when ReadQuestLayout returns true, because entries are appended even after a mistake. Links
 * to other sections, such as a task's boss or a rescue's family member, are left to
 * WorldLayout::Parse, which reads those sections before calling this.
 */
#include "world/layout/quest_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <set>

#include "world/templates/creature_templates.h"

namespace world {
namespace {

class Reader {
 public:
  std::string error;

  bool failed() const { return !error.empty(); }
  void Fail(const std::string& where, const std::string& message) {
    // The first message wins, since later ones may merely follow from the fallback values.
    if (!failed()) error = "quests: " + where + ": " + message;
  }

  std::string Text(pugi::xml_node node, const std::string& where, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    // An attribute that is present but empty counts as missing here and gives the same message.
    if (!a || !*a.value()) {
      Fail(where, std::string("missing \"") + name + "\"");
      return {};
    }
    return a.value();
  }

  float Float(pugi::xml_node node, const std::string& where, const char* name, float lo, float hi) {
    const std::string text = Text(node, where, name);
    // A mistake made anywhere earlier also ends the read here, and `lo` is a fallback that lies
    // within the range.
    if (failed()) return lo;
    float value = 0.f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars succeeds on a numeric prefix, so the end check is what turns away "12m". It also
    // accepts "nan", which would pass both range comparisons if isfinite did not catch it.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < lo || value > hi) {
      Fail(where, std::string("\"") + name + "\" is \"" + text + "\", not a number in range");
      return lo;
    }
    return value;
  }

  int Int(pugi::xml_node node, const std::string& where, const char* name, int lo, int hi) {
    const std::string text = Text(node, where, name);
    if (failed()) return lo;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
      Fail(where, std::string("\"") + name + "\" is \"" + text + "\", not a whole number " +
                      std::to_string(lo) + ".." + std::to_string(hi));
      return lo;
    }
    return value;
  }

  engine::Vector2 Position(pugi::xml_node node, const std::string& where, float half) {
    // A braced list is evaluated left to right, so a bad x is reported before a bad z.
    return {Float(node, where, "x", -half, half), Float(node, where, "z", -half, half)};
  }
};

template <class Fn>
void Each(pugi::xml_node parent, const char* item, Fn&& fn) {
  int index = 0;
  for (pugi::xml_node node : parent.children(item)) {
    fn(node, std::string(item) + " " + std::to_string(++index));
  }
}

void ReadGuards(Reader& r, pugi::xml_node node, const std::string& where, float half,
                std::vector<QuestLayout::Guard>& guards) {
  const std::vector<std::string_view> known = CreatureTemplatePaths();
  Each(node, "guard", [&](pugi::xml_node g, const std::string& label) {
    QuestLayout::Guard guard;
    const std::string at = where + ": " + label;
    guard.templatePath = r.Text(g, at, "template");
    // The lookup is skipped after a mistake, when the path may be empty and would look unknown.
    if (!r.failed() && std::find(known.begin(), known.end(), guard.templatePath) == known.end()) {
      r.Fail(at, "unknown \"template\" \"" + guard.templatePath + "\"");
    }
    guard.position = r.Position(g, at, half);
    guards.push_back(std::move(guard));
  });
}

}  // namespace

bool ReadQuestLayout(const pugi::xml_node& root, float half, QuestLayout& out, std::string& error) {
  Reader r;
  const pugi::xml_node quests = root.child("quests");
  // Without the section both `out` and `error` stay as the caller left them.
  if (!quests) return true;
  const struct {
    const char* name;
    QuestLayout::ItemKind kind;
  } kinds[] = {{"book", QuestLayout::ItemKind::kBook},
               {"otherItem", QuestLayout::ItemKind::kOtherItem},
               {"chest", QuestLayout::ItemKind::kChest},
               {"gem", QuestLayout::ItemKind::kGem}};
  // Items come out grouped in the order of this table, not in the order they have in the file.
  for (const auto& k : kinds) {
    // A fresh set for each kind: a book and a gem may both have type 2, but a second gem of type 2
    // is a mistake. With types 0..3 that allows at most four items of a kind.
    std::set<int> types;
    Each(quests, k.name, [&](pugi::xml_node node, const std::string& where) {
      QuestLayout::Item item;
      item.kind = k.kind;
      item.type = r.Int(node, where, "type", 0, 3);
      if (!r.failed() && !types.insert(item.type).second) {
        r.Fail(where, "\"type\" " + std::to_string(item.type) + " is placed twice");
      }
      item.position = r.Position(node, where, half);
      ReadGuards(r, node, where, half, item.guards);
      out.items.push_back(std::move(item));
    });
  }
  std::set<int> numbers;
  Each(quests, "task", [&](pugi::xml_node node, const std::string& where) {
    QuestLayout::Task task;
    task.number = r.Int(node, where, "number", 1, 99);
    if (!r.failed() && !numbers.insert(task.number).second) {
      r.Fail(where, "\"number\" " + std::to_string(task.number) + " is used twice");
    }
    task.text = r.Text(node, where, "text");
    task.position = r.Position(node, where, half);
    Each(node, "mini", [&](pugi::xml_node mini, const std::string& label) {
      task.miniTasks.push_back(r.Position(mini, where + ": " + label, half));
    });
    if (task.miniTasks.size() > 9) r.Fail(where, "at most 9 <mini> tasks");
    // Read directly rather than through Text, because the attribute is optional and its absence
    // must give an empty string, not a mistake.
    task.boss = node.attribute("boss").value();
    if (!task.boss.empty() && !task.miniTasks.empty()) {
      r.Fail(where, "a boss guards a whole task, not one with <mini> tasks");
    }
    out.tasks.push_back(std::move(task));
  });
  Each(quests, "nymph", [&](pugi::xml_node node, const std::string& where) {
    QuestLayout::Nymph nymph;
    const std::string gift = r.Text(node, where, "gift");
    if (gift == "key") {
      nymph.gift = QuestLayout::Gift::kKey;
    } else if (gift == "potion") {
      nymph.gift = QuestLayout::Gift::kPotion;
    } else if (gift == "points") {
      nymph.gift = QuestLayout::Gift::kPoints;
    } else if (!r.failed()) {
      r.Fail(where, "\"gift\" is \"" + gift + "\", not key, potion or points");
    }
    // The gift decides which of the two attributes is required; the other field stays 0 and its
    // attribute is not looked at. A gift that was not recognised leaves the default kPoints, which
    // is harmless as the reader has already failed.
    if (nymph.gift == QuestLayout::Gift::kPoints) {
      nymph.points = r.Int(node, where, "points", 1, 100000);
    } else {
      nymph.type = r.Int(node, where, "type", 0, 3);
    }
    nymph.position = r.Position(node, where, half);
    out.nymphs.push_back(nymph);
  });
  Each(quests, "wizard", [&](pugi::xml_node node, const std::string& where) {
    out.wizards.push_back(r.Position(node, where, half));
  });
  Each(quests, "wise", [&](pugi::xml_node node, const std::string& where) {
    QuestLayout::Wise wise;
    wise.position = r.Position(node, where, half);
    for (pugi::xml_node tip : node.children("tip")) wise.tips.emplace_back(tip.text().get());
    out.wiseCreatures.push_back(std::move(wise));
  });
  // These spots sit one level deeper than the other elements. A missing group is a null node with
  // no children, so it simply yields no spots.
  Each(quests.child("surpriseSpots"), "spot", [&](pugi::xml_node node, const std::string& where) {
    out.surpriseSpots.push_back(r.Position(node, "surpriseSpots: " + where, half));
  });
  Each(quests, "propStack", [&](pugi::xml_node node, const std::string& where) {
    out.propStacks.push_back(r.Position(node, where, half));
  });
  std::set<int> caged;
  Each(quests, "rescue", [&](pugi::xml_node node, const std::string& where) {
    QuestLayout::Rescue rescue;
    rescue.familyNumber = r.Int(node, where, "familyNumber", 1, 4);
    // One cage per family member. Whether the family section really places that member is checked
    // in WorldLayout::Parse.
    if (!r.failed() && !caged.insert(rescue.familyNumber).second) {
      r.Fail(where, "\"familyNumber\" " + std::to_string(rescue.familyNumber) + " is caged twice");
    }
    ReadGuards(r, node, where, half, rescue.guards);
    out.rescues.push_back(std::move(rescue));
  });
  Each(quests, "breakable", [&](pugi::xml_node node, const std::string& where) {
    out.breakables.push_back(r.Position(node, where, half));
  });
  error = r.error;
  return !r.failed();
}

}  // namespace world
