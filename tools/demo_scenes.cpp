// A scene that puts every kind of drawing side by side: the check that the backend draws
// what the tree says.

#include "platform/ui/widgets.h"
#include "tools/gallery.h"

namespace lx::gallery {
namespace {

// A tile with three coloured looks over a common label.
Node& addTile(Node& parent, const TextMetrics& metrics, const std::string& name, const std::string& label,
              float x, float y, int look) {
    auto& tile = parent.add<Node>(name);
    tile.x = x;
    tile.y = y;
    const Colour looks[] = {ui::tile1, ui::tile2, ui::tile3};
    for (int i = 0; i < 3; ++i) {
        auto& bg = tile.add<Shape>("bg" + std::to_string(i + 1));
        bg.roundRect(-50, -32, 100, 64, ui::corner, looks[i]);
        bg.lookTag = i + 1;
    }
    auto& text = ui::addText(tile, metrics, "label", label, 0, -13, ui::sizeTile, ui::text, Align::Centre,
                             Font::Black);
    text.takesInput = false;
    tile.setLook(look);
    return tile;
}

void demo(GalleryContext& c) {
    Node& root = c.root;
    const TextMetrics& m = c.metrics;
    ui::addBackground(root);
    ui::addText(root, m, "title", "LEXIMBA", 195, 22, ui::sizeTitle, ui::text, Align::Centre, Font::Black);
    ui::addText(root, m, "subtitle", "EVERY KIND OF DRAWING, SIDE BY SIDE", 195, 66, ui::sizeCaption,
                ui::textSecondary, Align::Centre);

    // Rich text with a highlighted gap, and a wrapped paragraph in a box.
    ui::addCard(root, "sentenceCard", ui::margin, 96, 390 - 2 * ui::margin, 150);
    auto& sentence = root.add<TextField>(m, "sentence");
    sentence.setStyle(Font::Bold, ui::sizeSentence, ui::text, Align::Centre);
    sentence.boxWidth = 326;
    sentence.wrap = true;
    sentence.setSpans(
        {{"SHE ", ui::text}, {"GOES", ui::gap}, {" TO SCHOOL BY BUS EVERY MORNING.", ui::text}});
    sentence.x = 32;
    sentence.y = 112;
    auto& note = root.add<TextField>(m, "note");
    note.setStyle(Font::Bold, ui::sizeCaption, ui::textSecondary, Align::Left);
    note.boxWidth = 326;
    note.wrap = true;
    note.setText(
        "A longer caption wraps at spaces inside its box, and the highlighted word keeps its own colour.");
    note.x = 32;
    note.y = 190;

    // Looks, rotation and opacity.
    addTile(root, m, "tileA", "A", 80, 300, 1).rotation = -6;
    addTile(root, m, "tileAN", "AN", 195, 300, 2);
    addTile(root, m, "tileTHE", "THE", 310, 300, 3).rotation = 6;
    auto& dimmed = addTile(root, m, "tileDim", "DIM", 80, 380, 1);
    dimmed.alpha = 0.35f;
    auto& contrast = root.add<Shape>("contrast");
    contrast.roundRect(145, 348, 215, 64, ui::corner, ui::tileContrast);
    ui::addText(root, m, "contrastLabel", "HIGH CONTRAST", 252, 367, ui::sizeTile, ui::onPrimary,
                Align::Centre, Font::Black);

    // A progress graph: a polyline with joined segments over a grid.
    ui::addCard(root, "graphCard", ui::margin, 432, 390 - 2 * ui::margin, 120);
    auto& graph = root.add<Shape>("graph");
    for (int i = 0; i < 4; ++i) graph.rect(32, 452 + i * 26.f, 326, 1, ui::line);
    std::vector<Point> points{{36, 530},  {80, 500},  {124, 512}, {168, 470},
                              {212, 484}, {256, 458}, {300, 466}, {352, 452}};
    graph.polyline(points, 3, ui::graphLine);
    for (const Point& p : points) graph.circle(p.x, p.y, 4.5f, ui::graphLine);

    // Icons: concave outlines, circles and strokes.
    auto& icons = root.add<Shape>("icons");
    ui::drawHeart(icons, 40, 582, 28, ui::heart);
    ui::drawHeart(icons, 74, 582, 28, ui::heart);
    ui::drawGear(icons, 120, 582, 30, ui::text);
    ui::drawSpeaker(icons, 162, 582, 30, ui::text, true);
    ui::drawTrophy(icons, 204, 582, 30, ui::primary);
    ui::drawTick(icons, 246, 582, 28, ui::right);
    ui::drawCross(icons, 288, 582, 28, ui::wrong);
    ui::drawStar(icons, 330, 582, 30, ui::gap);

    // Buttons, the first held down (drawn at 95 %).
    ui::addButton(root, m, "btnPlay", "PLAY", ui::margin, 610, 170, 44);
    ui::ButtonStyle secondary;
    secondary.fill = ui::cardLight;
    secondary.label = ui::text;
    ui::addButton(root, m, "btnBoards", "BOARDS", 390 - ui::margin - 170, 610, 170, 44, secondary);
    c.driver.press("btnPlay");
}

}  // namespace

void addDemoScenes(Gallery& g) {
    g.add("demo", demo);
}

}  // namespace lx::gallery
