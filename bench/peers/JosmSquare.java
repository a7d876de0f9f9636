// Squares shapes with JOSM's Orthogonalize, driven through its own classes.
//
// Reads shapes on standard input and writes them back squared, in the line
// format of bench/peers.py:
//   shape ID              starts a shape (squared on its own: one selection)
//   node ID X Y           an anchor in drawing units (y down)
//   way ID ID ...         a line through anchors; a closed one ends where it starts
// and writes, for each shape, "shape ID ok" or "shape ID refused REASON",
// then its nodes and ways as they are after the command.
//
// Drawing units are used directly as east/north (north = -y) in EPSG:3857,
// and go to JOSM's nodes through the projection, as a map's would.
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.openstreetmap.josm.actions.OrthogonalizeAction;
import org.openstreetmap.josm.command.SequenceCommand;
import org.openstreetmap.josm.data.coor.EastNorth;
import org.openstreetmap.josm.data.osm.DataSet;
import org.openstreetmap.josm.data.osm.Node;
import org.openstreetmap.josm.data.osm.OsmPrimitive;
import org.openstreetmap.josm.data.osm.Way;
import org.openstreetmap.josm.data.projection.Projection;
import org.openstreetmap.josm.data.projection.ProjectionRegistry;
import org.openstreetmap.josm.data.projection.Projections;
import org.openstreetmap.josm.spi.preferences.Config;
import org.openstreetmap.josm.spi.preferences.MemoryPreferences;

public final class JosmSquare {
    private static final class Shape {
        String id;
        final Map<String, Node> nodes = new LinkedHashMap<>();
        final Map<Node, String> names = new LinkedHashMap<>();
        final List<Way> ways = new ArrayList<>();
        final DataSet data = new DataSet();
    }

    public static void main(String[] args) throws Exception {
        Config.setPreferencesInstance(new MemoryPreferences());
        ProjectionRegistry.setProjection(Projections.getProjectionByCode("EPSG:3857"));
        Projection projection = ProjectionRegistry.getProjection();
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        PrintWriter out = new PrintWriter(System.out, false, StandardCharsets.UTF_8);
        Shape shape = null;
        for (String line; (line = in.readLine()) != null;) {
            String[] f = line.trim().split("\\s+");
            if (f[0].equals("shape")) {
                if (shape != null) square(shape, projection, out);
                shape = new Shape();
                shape.id = f[1];
            } else if (f[0].equals("node")) {
                EastNorth en = new EastNorth(Double.parseDouble(f[2]), -Double.parseDouble(f[3]));
                Node node = new Node(projection.eastNorth2latlon(en));
                shape.data.addPrimitive(node);
                shape.nodes.put(f[1], node);
                shape.names.put(node, f[1]);
            } else if (f[0].equals("way")) {
                List<Node> members = new ArrayList<>();
                for (int k = 1; k < f.length; k++) members.add(shape.nodes.get(f[k]));
                Way way = new Way();
                way.setNodes(members);
                shape.data.addPrimitive(way);
                shape.ways.add(way);
            }
        }
        if (shape != null) square(shape, projection, out);
        out.flush();
    }

    private static void square(Shape shape, Projection projection, PrintWriter out) {
        String verdict = "ok";
        try {
            SequenceCommand command = OrthogonalizeAction.orthogonalize(new ArrayList<OsmPrimitive>(shape.ways));
            command.executeCommand();
        } catch (OrthogonalizeAction.InvalidUserInputException e) {
            verdict = "refused " + e.getMessage().replaceAll("\\s+", " ");
        } catch (RuntimeException e) {
            verdict = "refused " + e.getClass().getSimpleName() + ": "
                    + String.valueOf(e.getMessage()).replaceAll("\\s+", " ");
        }
        out.println("shape " + shape.id + " " + verdict);
        for (Map.Entry<String, Node> e : shape.nodes.entrySet()) {
            if (e.getValue().isDeleted()) continue;
            EastNorth en = projection.latlon2eastNorth(e.getValue().getCoor());
            out.println("node " + e.getKey() + " " + Double.toString(en.east()) + " " + Double.toString(-en.north()));
        }
        for (Way way : shape.ways) {
            StringBuilder text = new StringBuilder("way");
            for (Node node : way.getNodes()) text.append(' ').append(shape.names.get(node));
            out.println(text);
        }
    }
}
