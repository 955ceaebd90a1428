{"base": "Sprites/Default"}
