#include "lesson/Lesson.h"

#include "base/Cp1251.h"
#include "base/Messages.h"

#include <string>

namespace lesson {

Direction directionFromLabel(std::string_view label5) {
    static const std::string bulgarian = base::utf8ToCp1251(msg::kBulgarianQuestions);
    return label5 == bulgarian ? Direction::Bulgarian : Direction::English;
}

bool sortByCounterFromLabel(std::string_view label4) {
    static const std::string sortOn = base::utf8ToCp1251(msg::kSortOn);
    return label4 == sortOn;
}

} // namespace lesson
