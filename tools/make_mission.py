#!/usr/bin/env python3
"""Makes the level run's content in assets/: the road segments of every design,
the end segment and the stretch before the start, the gate, the obstacles, the
road target, the run's effects and their materials.

The outputs are committed; run this again only to change the road. It needs
nothing beyond Python's standard library. The road's rules live here:

- The road is 8 units wide (x from -4 to 4) and runs along +z. A segment is 14
  units long, from its own z = 0 to 14, and carries its own stretch of road.
- A gate row is a plain parent holding two gates, left (x = -2) and right
  (x = +2), each 3.8 wide: a soldier at either x passes exactly one of them.
- An obstacle's name contains "obstacle" (bullets know it by the name alone)
  and its box collider covers what it shows. A road target's name contains
  "people". Both sit on the "Road" layer, which soldiers and bullets meet.
- Obstacle variants put their gate row at z = 3 and their obstacles at z = 9.5;
  people variants their gate row at z = 5 and their road targets at the sides.
  At the run's speed that leaves about 2.5 s between a gate and what follows.
- Every row has a gate that grows the squad, so a squad of one can always go
  on; the bad gate of a row removes at least as much as a start squad has.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PREFABS = os.path.join(ROOT, "prefabs")
MATERIALS = os.path.join(ROOT, "materials")

SEGMENT = 14.0
HALF_WIDTH = 4.0

MATERIAL_COLOURS = {
    "Asphalt": [0.24, 0.25, 0.28, 1],
    "RoadLine": [0.95, 0.95, 0.88, 1],
    "CurbRed": [0.82, 0.16, 0.13, 1],
    "CurbWhite": [0.93, 0.93, 0.93, 1],
    "Grass": [0.36, 0.58, 0.27, 1],
    "DoorBlue": [0.12, 0.52, 1.0, 0.6],
    "DoorRed": [1.0, 0.16, 0.12, 0.6],
    "DoorFrame": [0.9, 0.92, 0.96, 1],
    "BarrierOrange": [0.96, 0.5, 0.08, 1],
    "BarrierWhite": [0.95, 0.95, 0.95, 1],
    "Metal": [0.62, 0.65, 0.7, 1],
    "MetalDark": [0.22, 0.24, 0.27, 1],
    "BarrelRed": [0.78, 0.12, 0.1, 1],
    "Hazard": [0.98, 0.8, 0.1, 1],
    "Brick": [0.64, 0.3, 0.22, 1],
    "Mortar": [0.78, 0.72, 0.64, 1],
    "Wood": [0.58, 0.4, 0.22, 1],
    "Prisoner": [0.96, 0.55, 0.14, 1],
    "TreeTrunk": [0.42, 0.28, 0.16, 1],
    "TreeLeaves": [0.2, 0.46, 0.2, 1],
    "FinishBlack": [0.08, 0.08, 0.1, 1],
    "Sandbag": [0.72, 0.64, 0.46, 1],
    "Dirt": [0.36, 0.3, 0.24, 1],
    "BoomFire": [1.0, 0.55, 0.1, 0.75],
    "BoomCore": [1.0, 0.92, 0.45, 0.9],
    "Smoke": [0.85, 0.85, 0.85, 0.35],
    "LabelPlate": [0.1, 0.08, 0.14, 0.75],
}

# One row of gates: (operator, number) on the left and on the right.
# Obstacles: (prefab, x). Designs rotate with the level, so every variant meets
# every place of the road and every squad size; hence the rule of the docstring.
DESIGNS = [
    {  # barriers
        "Obstacle": [
            {"gates": (("Add", 5), ("Subtract", 3)), "obstacles": [("obstacle_barrier", -2.2)]},
            {"gates": (("Subtract", 10), ("Multiply", 2)), "obstacles": [("obstacle_barrier", 2.2)]},
        ],
        "People": [
            {"gates": (("Add", 20), ("Divide", 2)), "targets": [-3.1, 3.1]},
            {"gates": (("Subtract", 20), ("Multiply", 3)), "targets": [-3.1]},
        ],
    },
    {  # spikes
        "Obstacle": [
            {"gates": (("Multiply", 2), ("Add", 4)), "obstacles": [("obstacle_spikes", 0.0)]},
            {"gates": (("Divide", 3), ("Add", 8)),
             "obstacles": [("obstacle_spikes", -2.7), ("obstacle_spikes", 2.7)]},
        ],
        "People": [
            {"gates": (("Add", 120), ("Subtract", 100)), "targets": [3.1]},
            {"gates": (("Multiply", 5), ("Divide", 100)), "targets": [-3.1, 3.1]},
        ],
    },
    {  # barrels
        "Obstacle": [
            {"gates": (("Add", 2), ("Divide", 2)), "obstacles": [("obstacle_barrels", -2.4)]},
            {"gates": (("Multiply", 3), ("Subtract", 5)), "obstacles": [("obstacle_barrels", 1.0)]},
        ],
        "People": [
            {"gates": (("Subtract", 100), ("Add", 15)), "targets": [-3.1, 3.1]},
            {"gates": (("Multiply", 4), ("Subtract", 2)), "targets": [3.1]},
        ],
    },
    {  # saws
        "Obstacle": [
            {"gates": (("Add", 10), ("Multiply", 2)),
             "obstacles": [("obstacle_saw", -1.5), ("obstacle_saw", 2.5)]},
            {"gates": (("Divide", 2), ("Add", 6)), "obstacles": [("obstacle_saw", 0.0)]},
        ],
        "People": [
            {"gates": (("Subtract", 2), ("Divide", 2)), "targets": [-3.1, 3.1]},
            {"gates": (("Add", 100), ("Multiply", 2)), "targets": [-3.1]},
        ],
    },
    {  # walls
        "Obstacle": [
            {"gates": (("Multiply", 4), ("Subtract", 1)), "obstacles": [("obstacle_wall", 2.0)]},
            {"gates": (("Add", 7), ("Divide", 100)), "obstacles": [("obstacle_wall", -2.0)]},
        ],
        "People": [
            {"gates": (("Divide", 2), ("Add", 30)), "targets": [3.1]},
            {"gates": (("Add", 1), ("Subtract", 50)), "targets": [-3.1, 3.1]},
        ],
    },
]


def obj(name, position=(0, 0, 0), scale=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    o.update(extra)
    o["position"] = [round(v, 4) for v in position]
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = [round(v, 4) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, shape, material, position, scale, rotation=None):
    return obj(name, position, scale, rotation, [{"type": "MeshRenderer", "mesh": shape, "material": material}])


def box(size, center, trigger=False):
    c = {"type": "BoxCollider", "center": [round(v, 4) for v in center], "size": [round(v, 4) for v in size]}
    if trigger:
        c["isTrigger"] = True
    return c


def dumps(value, indent=0):
    """JSON with two-space indents, and lists of plain values on one line."""
    pad = "  " * (indent + 1)
    if isinstance(value, dict):
        items = [pad + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    if isinstance(value, list) and any(isinstance(v, (dict, list)) for v in value):
        return "[\n" + ",\n".join(pad + dumps(v, indent + 1) for v in value) + "\n" + "  " * indent + "]"
    return json.dumps(value, ensure_ascii=False)


def write(folder, name, data):
    with open(os.path.join(folder, name + ".json"), "w") as f:
        f.write(dumps(data) + "\n")


def road_stretch(length, first_curb_red=True):
    """The road surface from z = 0 to length, with its lines, curbs and verges."""
    parts = [mesh("Surface", "Cube", "Asphalt", (0, -0.05, length / 2), (2 * HALF_WIDTH, 0.1, length))]
    for side in (-1, 1):
        parts.append(mesh("EdgeLine", "Cube", "RoadLine", (side * 3.75, 0.004, length / 2), (0.12, 0.01, length)))
        blocks = int(length // 2)
        for k in range(blocks):
            red = (k % 2 == 0) == first_curb_red
            parts.append(mesh("Curb", "Cube", "CurbRed" if red else "CurbWhite",
                              (side * 4.15, 0.08, 1 + 2 * k), (0.3, 0.16, 2.0)))
    z = 1.75
    while z < length:
        parts.append(mesh("LaneDash", "Cube", "RoadLine", (0, 0.004, z), (0.14, 0.01, 1.5)))
        z += 3.5
    return obj("Road", children=parts)


def trees(seed, length):
    """Scenery beyond the verges, placed the same way on every run of this tool."""
    out = []
    state = seed * 7919 + 17
    def rand():
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return state / 2147483648
    for side in (-1, 1):
        z = rand() * 4
        while z < length:
            x = side * (6.2 + rand() * 4.5)
            h = 1.6 + rand() * 1.4
            out.append(obj("Tree", (x, 0, z), children=[
                mesh("Trunk", "Cylinder", "TreeTrunk", (0, h * 0.25, 0), (0.3, h * 0.25, 0.3)),
                mesh("Crown", "Sphere", "TreeLeaves", (0, h * 0.65, 0), (h * 0.75, h * 0.8, h * 0.75)),
            ]))
            z += 3.5 + rand() * 4
    return obj("Scenery", children=out)


def gate_row(z, gates):
    doors = []
    for x, (opt, number) in zip((-2.0, 2.0), gates):
        doors.append({"prefab": "Door", "position": [x, 0, 0],
                      "components": [{"type": "Door", "opt": opt, "varyCount": number}]})
    return obj("Doors", (0, 0, z), children=doors)


def segment(name, design, kind, variant, index):
    children = [road_stretch(SEGMENT, index % 2 == 0), trees(index * 13 + (kind == "People") * 5 + 1, SEGMENT)]
    if kind == "Obstacle":
        children.append(gate_row(3.0, variant["gates"]))
        for prefab, x in variant["obstacles"]:
            children.append({"prefab": prefab, "position": [x, 0, 9.5]})
    else:
        children.append(gate_row(5.0, variant["gates"]))
        for x in variant["targets"]:
            children.append({"prefab": "people_cage", "position": [x, 0, 10.5]})
    write(PREFABS, name, obj(name, children=children))


def door():
    anchor_y = 1.4
    write(PREFABS, "DoorCell", obj("DoorCell", components=[{"type": "SpriteRenderer", "sortingOrder": 2}]))
    write(PREFABS, "Door", obj(
        "Door", tag="door", layer="Road",
        components=[
            box((3.8, 2.5, 0.3), (0, 1.25, 0), trigger=True),
            {"type": "Door", "doorMat": ["DoorRed", "DoorBlue"], "meshRenderer": "Panel", "instPos": "Anchor",
             "numberSprt": "DoorCell", "numList": ["Digit%d" % d for d in range(10)],
             "optList": ["OpAdd", "OpSubtract", "OpMultiply", "OpDivide"]},
        ],
        children=[
            mesh("Panel", "Cube", "DoorBlue", (0, 1.3, 0), (3.62, 2.1, 0.05)),
            mesh("PostLeft", "Cube", "DoorFrame", (-1.86, 1.25, 0), (0.14, 2.5, 0.14)),
            mesh("PostRight", "Cube", "DoorFrame", (1.86, 1.25, 0), (0.14, 2.5, 0.14)),
            mesh("Beam", "Cube", "DoorFrame", (0, 2.42, 0), (3.86, 0.14, 0.16)),
            obj("Anchor", (0, anchor_y, -0.06)),
        ]))


def obstacles():
    def obstacle(name, size, parts):
        write(PREFABS, name, obj(name, tag="obstacle", layer="Road",
                                 components=[box(size, (0, size[1] / 2, 0))], children=parts))

    stripes = [mesh("Stripe", "Cube", "BarrierWhite", (x, 0.62, -0.19), (0.34, 0.3, 0.02)) for x in (-1.0, 0.0, 1.0)]
    obstacle("obstacle_barrier", (3.0, 1.0, 0.7), [
        mesh("Base", "Cube", "BarrierOrange", (0, 0.22, 0), (3.0, 0.44, 0.7)),
        mesh("Top", "Cube", "BarrierOrange", (0, 0.7, 0), (3.0, 0.56, 0.36)),
    ] + stripes + [mesh("Lamp", "Sphere", "Hazard", (x, 1.05, 0), (0.16, 0.16, 0.16)) for x in (-1.35, 1.35)])

    spikes = []
    for k in range(4):
        x = -0.96 + 0.64 * k
        # A steel hedgehog: three crossed beams.
        spikes.append(obj("Hedgehog", (x, 0.55, 0), children=[
            mesh("Beam", "Cube", "Metal", (0, 0, 0), (0.12, 0.95, 0.12), (0, 0, 40)),
            mesh("Beam", "Cube", "Metal", (0, 0, 0), (0.12, 0.95, 0.12), (0, 0, -40)),
            mesh("Beam", "Cube", "MetalDark", (0, 0, 0), (0.12, 0.12, 0.9), (25, 0, 0)),
        ]))
    obstacle("obstacle_spikes", (2.6, 1.1, 0.8), [
        mesh("Plank", "Cube", "MetalDark", (0, 0.06, 0), (2.6, 0.12, 0.8)),
        mesh("Band", "Cube", "Hazard", (0, 0.13, -0.41), (2.6, 0.06, 0.02)),
    ] + spikes)

    barrels = []
    for x, z in ((-0.8, 0.0), (0.0, 0.1), (0.8, -0.05)):
        barrels.append(obj("Barrel", (x, 0, z), children=[
            mesh("Drum", "Cylinder", "BarrelRed", (0, 0.5, 0), (0.7, 0.5, 0.7)),
            mesh("Band", "Cylinder", "Hazard", (0, 0.62, 0), (0.72, 0.08, 0.72)),
            mesh("Lid", "Cylinder", "MetalDark", (0, 1.0, 0), (0.6, 0.02, 0.6)),
        ]))
    obstacle("obstacle_barrels", (2.4, 1.05, 0.8), barrels)

    obstacle("obstacle_saw", (1.8, 1.9, 0.5), [
        mesh("Housing", "Cube", "MetalDark", (0, 0.15, 0), (1.9, 0.3, 0.5)),
        mesh("Blade", "Cylinder", "Metal", (0, 1.0, 0), (1.7, 0.02, 1.7), (90, 0, 0)),
        mesh("Teeth", "Cube", "Metal", (0, 1.0, 0), (1.95, 0.18, 0.03), (0, 0, 30)),
        mesh("Teeth", "Cube", "Metal", (0, 1.0, 0), (1.95, 0.18, 0.03), (0, 0, 90)),
        mesh("Teeth", "Cube", "Metal", (0, 1.0, 0), (1.95, 0.18, 0.03), (0, 0, 150)),
        mesh("Hub", "Cylinder", "Hazard", (0, 1.0, -0.03), (0.45, 0.03, 0.45), (90, 0, 0)),
    ])

    bricks = []
    for row in range(3):
        for k in range(5 if row % 2 == 0 else 4):
            x = -1.6 + 0.8 * k + (0.4 if row % 2 else 0)
            bricks.append(mesh("Brick", "Cube", "Brick", (x, 0.2 + 0.42 * row, 0), (0.76, 0.38, 0.5)))
    obstacle("obstacle_wall", (4.0, 1.3, 0.5), [
        mesh("Mortar", "Cube", "Mortar", (0, 0.63, 0), (3.96, 1.24, 0.44)),
    ] + bricks + [mesh("Cap", "Cube", "Mortar", (0, 1.3, 0), (4.0, 0.1, 0.56))])


def people():
    bars = [mesh("Bar", "Cube", "MetalDark", (x, 1.0, z), (0.06, 2.0, 0.06))
            for x in (-0.55, -0.18, 0.18, 0.55) for z in (-0.55, 0.55)]
    bars += [mesh("Bar", "Cube", "MetalDark", (x, 1.0, 0), (0.06, 2.0, 0.06)) for x in (-0.55, 0.55)]
    write(PREFABS, "people_cage", obj(
        "people_cage", layer="Road",
        components=[box((1.2, 2.1, 1.2), (0, 1.05, 0)), {"type": "MissionPeopleAI", "Text": "Label"}],
        children=[
            mesh("Floor", "Cube", "Wood", (0, 0.05, 0), (1.2, 0.1, 1.2)),
            mesh("Roof", "Cube", "MetalDark", (0, 2.02, 0), (1.24, 0.08, 1.24)),
        ] + bars + [
            mesh("Body", "Capsule", "Prisoner", (0, 0.85, 0), (0.46, 0.42, 0.32)),
            mesh("Head", "Sphere", "Skin", (0, 1.42, 0), (0.3, 0.3, 0.3)),
            obj("Label", (0, 2.65, 0), rotation=(40, 0, 0), components=[
                {"type": "TextMesh", "text": "0", "fontSize": 56, "characterSize": 0.15,
                 "color": [1, 0.92, 0.3, 1], "anchor": "MiddleCenter"}],
                children=[mesh("Plate", "Quad", "LabelPlate", (0, 0, 0.02), (1.1, 0.8, 1))]),
        ]))


def end_segment():
    length = 30.0
    checks = []
    for k in range(15):
        for row in range(2):
            dark = (k + row) % 2 == 0
            checks.append(mesh("Check", "Cube", "FinishBlack" if dark else "CurbWhite",
                               (-3.5 + 0.5 * k, 0.004, -0.25 + 0.5 * row), (0.5, 0.01, 0.5)))
    children = [
        road_stretch(length),
        trees(99, length),
        obj("EndLine", (0, 0, 2.0), tag="end", layer="Road", components=[box((8.6, 2.0, 0.4), (0, 1.0, 0), True)],
            children=checks),
        obj("EndBorn", (0, 0, 16.0), scale=(3.4, 1, 1), tag="endBorn"),
        mesh("Wasteland", "Cube", "Dirt", (0, 0.002, 19.0), (7.5, 0.01, 20.0)),
    ]
    for side in (-1, 1):
        for k in range(3):
            children.append(mesh("Sandbag", "Capsule", "Sandbag", (side * (4.9 + 0.1 * k), 0.22 + 0.32 * (k % 2), 1.0 + 0.9 * k),
                                 (0.5, 0.28, 0.9), (90, 0, 0)))
    for x in (-3.2, 3.2):
        children.append({"prefab": "people_cage", "position": [x, 0, 7.0]})
    write(PREFABS, "RoadEnd", obj("RoadEnd", children=children))
    # Where the squad waits for the first touch: road before segment 0.
    write(PREFABS, "RoadStart", obj("RoadStart", children=[road_stretch(20.0), trees(7, 20.0)]))


def effects():
    write(PREFABS, "SoldierDeadFx", obj("SoldierDeadFx", components=[{"type": "BattlePoolDespawn", "ShowTime": 0.8}],
                                        children=[
        mesh("Splat", "Cylinder", "Blood", (0, 0.01, 0), (0.9, 0.01, 0.7)),
        mesh("Helmet", "Sphere", "Soldier0Dark", (0.25, 0.1, 0.1), (0.34, 0.2, 0.36)),
        mesh("Bit", "Cube", "Soldier0", (-0.3, 0.06, -0.15), (0.2, 0.1, 0.14), (0, 30, 0)),
        mesh("Puff", "Sphere", "Smoke", (0, 0.45, 0), (0.45, 0.45, 0.45)),
    ]))
    write(PREFABS, "ObstacleBoomFx", obj("ObstacleBoomFx", components=[{"type": "BattlePoolDespawn", "ShowTime": 0.6}],
                                         children=[
        mesh("Fire", "Sphere", "BoomFire", (0, 1.0, 0), (1.8, 1.8, 1.8)),
        mesh("Core", "Sphere", "BoomCore", (0, 1.0, 0), (0.9, 0.9, 0.9)),
        mesh("Splinter", "Cube", "Wood", (0.7, 0.3, 0.2), (0.5, 0.08, 0.1), (0, 40, 20)),
        mesh("Splinter", "Cube", "Wood", (-0.6, 0.5, -0.3), (0.45, 0.08, 0.1), (0, -30, -35)),
        mesh("Splinter", "Cube", "MetalDark", (0.1, 0.2, -0.7), (0.4, 0.06, 0.06), (0, 80, 0)),
    ]))


def main():
    for name, colour in MATERIAL_COLOURS.items():
        write(MATERIALS, name, {"color": colour})
    door()
    obstacles()
    people()
    for d, design in enumerate(DESIGNS):
        for kind in ("Obstacle", "People"):
            for v, variant in enumerate(design[kind]):
                segment("Road%d%s%d" % (d, kind, v), d, kind, variant, d * 2 + v)
    end_segment()
    effects()


if __name__ == "__main__":
    main()
