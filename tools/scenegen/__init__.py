"""The scene generators: the checked-in scene files under assets/scenes are made by this package, and
tools/regen runs its entry modules in their turn (freeworld, ads, mainmenu). The game reads only the
JSON they write.

  freeworld     FreeWorldScene.json, the gameplay scene of all three modes (and tools/level_routes.json)
  mainmenu      MainMenuScene.json: the menu, the garage and its turning stand
  ads           the scenes' ad parts, and AdTestScene.json
  levels        the level layouts: city, parking (twenty levels), stunts (twenty courses), built from
                level_kit (one placing function per kit prefab) and given their landmarks by looks
  freestarts    the free-drive panel's start buttons
  car_data      the cars' files, assets/cars/<id>.json, and what the car lab measured of them
  driver_rig    the driver's bones, steering wheel and pedals at a car's driver points
  parking_view  the parking levels' high rear camera and proximity beeps
  models        the models and textures of the finished trees, and the drivers' looks
  panels        panel stacking, feedback and what Escape does; settings: the settings screen;
                promo: the promotion banners
  json_shapes   the JSON shapes (object, UI object, text, mesh) and the files' one layout; sounds: the
                audio registry; paths: the source tree's folders
"""
