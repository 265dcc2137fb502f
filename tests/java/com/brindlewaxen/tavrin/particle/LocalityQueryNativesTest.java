package com.brindlewaxen.tavrin.particle;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brindlewaxen.tavrin.math.Vector3;
import com.brindlewaxen.tavrin.particle.util.LocalityQuery;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

class LocalityQueryNativesTest {
  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  private static LocalityQuery query() {
    LocalityQuery query = new LocalityQuery();
    query.init(new Vector3(0, 0, 0), new Vector3(10, 10, 10), 5, 5, 5);
    return query;
  }

  @Test
  void setAddAndFindThroughArraysWithOffsets() {
    try (LocalityQuery query = query()) {
      float[] points = {99, 1, 1, 1, 2, 1, 1, 1.5f, 1, 1, 10, 10, 10};
      query.set(points, 1, 4);
      assertEquals(4, query.getSize());
      assertEquals(4, query.add(new Vector3(1.2f, 1, 1)));
      assertEquals(5, query.add(points, 1, 2));
      assertEquals(7, query.getSize());

      int[] out = new int[3];
      float[] at = {0, 1, 1, 1};
      int found = query.findInRadius(at, 1, 0.75f, out);
      assertEquals(4, found, "points 0, 2, 4 and 5 lie within 0.75 of (1, 1, 1)");
      assertArrayEquals(new int[] {0, 5, 4}, out, "nearest first; ties by index");
      assertEquals(4, query.findInRadius(at, 1, 0.75f, null));
      // The far face (10, 10, 10) is outside the box and still found.
      assertEquals(1, query.findInRadius(new float[] {9.9f, 9.9f, 9.9f}, 0, 0.5f, out));
      assertEquals(3, out[0]);

      assertEquals(5, query.findNearestNeighbor(0, 1.0f), "point 5 lies on point 0");
      assertEquals(2, query.findNearestNeighbor(new float[] {1.6f, 1, 1}, 0, 1.0f));
      assertEquals(-1, query.findNearestNeighbor(new float[] {5, 5, 5}, 0, 1.0f));
    }
  }

  @Test
  void requestsThatDoNotFitAnswerNothing() {
    try (LocalityQuery query = query()) {
      float[] three = {1, 1, 1};
      query.set(three, 1, 1);
      query.set(three, -1, 1);
      query.set(three, 0, -1);
      assertEquals(0, query.getSize());
      assertEquals(0, query.add(three, 0, 2));
      assertEquals(0, query.add(three, -3, 1));
      assertEquals(0, query.add(three, 0, 1));
      assertEquals(1, query.add(three, 0, 1));
      int[] out = new int[4];
      assertEquals(-1, query.findInRadius(three, 1, 5, out));
      assertEquals(-1, query.findInRadius(three, -1, 5, out));
      assertEquals(-1, query.findInRadius(null, 0, 5, out));
      assertEquals(-1, query.findNearestNeighbor(three, 1, 5));
      assertEquals(-1, query.findNearestNeighbor(three, -1, 5));
      assertEquals(-1, query.findNearestNeighbor(2, 5));
      assertEquals(0, query.findInRadius(three, 0, Float.NaN, out));
      assertEquals(-1, query.add((Vector3) null));
    }
  }

  @Test
  void withoutAGoodInitNothingHappens() {
    try (LocalityQuery query = new LocalityQuery()) {
      float[] three = {1, 1, 1};
      query.set(three, 0, 1);
      assertEquals(0, query.add(three, 0, 1));
      assertEquals(-1, query.add(new Vector3()));
      assertEquals(0, query.getSize());
      assertEquals(0, query.findInRadius(three, 0, 5, new int[1]));
      assertEquals(-1, query.findNearestNeighbor(three, 0, 5));
      query.init(null, new Vector3(1, 1, 1), 2, 2, 2);
      assertEquals(-1, query.add(new Vector3()));
      query.init(new Vector3(), new Vector3(1, 1, 1), 2, 2, 2);
      assertEquals(0, query.add(new Vector3()));
    }
  }
}
