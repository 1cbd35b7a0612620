#pragma once
// The highlights of the map object under the mouse (doors and event areas) and the image
// tests that decide whether the mouse is really on a door or an event area's building.
struct MapObject;

// Door highlight of the hovered door object; a press on a closed door walks the hero up to
// it (or, standing inside its box, offers to open it).
void updateDoorHover();
// Event-area highlight of the hovered event area (kinds 12 and 14).
void updateEventAreaHover();
// Whether the event area's linked building image is opaque at the screen point.
bool hitEventAreaImage(const MapObject& area, int screenX, int screenY);
// Whether the image of any door linked to the door object is opaque at the screen point.
bool hitDoorImages(const MapObject& door, int screenX, int screenY);
