// "Запуск CS": the game's launch parameters, used when the box is checked.
#include "ui/Form2.h"

#include "ui/control/Edit.h"

using namespace control;
using namespace form2;

void TForm2::CheckBox6Click() { Item<Edit>(kEdit1).Enable(Item<CheckBox>(kCheckBox6).Checked()); }
