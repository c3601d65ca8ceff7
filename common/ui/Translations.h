#pragma once

namespace tolma::ui {

/// Russian texts for Qt's own buttons and dialogs ("Подробнее...", "Отмена").
void installRussianTranslations();

} // namespace tolma::ui
