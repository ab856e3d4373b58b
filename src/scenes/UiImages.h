#pragma once

// Registers the interface's art: the sheet "UI/1" (window frame, inset box, buttons, switch parts,
// outcome icons, backdrop; found by name) and the logos "UI/LogoEn" and "UI/LogoRu" (sprites). They
// are read from the data folder's UI/ on their first load; a missing file is warned of then, and the
// screens keep their plain colours.
void RegisterUiImages();
