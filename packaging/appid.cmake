# appid.cmake -- the game's name on the desktop: the .desktop file's name, the AppStream id and
# the window's app id (WM_CLASS on X11, app_id on Wayland) are all this one string.
set(SKYRAKE_APP_ID org.skyrake.SkyRake)
